// The classic engine's console and image, as the front end gives them: the
// record of the run on standard error when asked for, warnings always, the
// image from memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorndis/front_end_platform.h"
#include "vorndis/platform.h"

namespace vorndis {

// The engine writes CR LF; on a Unix stream a line ends with LF alone.
void AppendWithLineFeeds(std::string& out, std::string_view text);

class RecordConsole : public Console {
 public:
  RecordConsole(FrontEndPlatform& platform, bool verbose) : platform_(platform), verbose_(verbose) {}
  void Write(std::string_view text) override;
  void WriteWarning(std::string_view text) override;
  // Without -v, the "New symbol in 2nd pass" warnings (hundreds on a large
  // image in areas mode) are kept and written here as one line: their count
  // and the first few addresses. With -v each was written as it came.
  void WriteNewSymbolSummary();
  // There are no questions: every answer comes from the options.
  bool ReadLine(std::string& line) override {
    line.clear();
    return false;
  }

 private:
  FrontEndPlatform& platform_;
  bool verbose_;
  std::vector<std::string> newSymbols_;  // their addresses, each once, in the order met
};

// The image's bytes, held by the caller for the whole run.
class SpanImage : public ImageFile {
 public:
  explicit SpanImage(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override;
  bool Reopen() override {
    position_ = 0;
    return true;
  }
  bool Close() override { return true; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Collects the output in memory, for what is done to the whole text after
// the run (cross-references).
class StringOutput : public OutputFile {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  bool Close() override { return true; }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

}  // namespace vorndis
