// Input and output faults through the platform interfaces: an image that
// cannot be reopened for pass 2 or whose reading fails midway, an output that
// cannot be created, a console that cannot be read. Each run ends with its
// status, no success message, and both files closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vorndis/memory_platform.h"
#include "vorndis/run.h"

namespace vorndis {
namespace {

// The defaults mean no fault, so a case in kCases names just the fields it changes. Designated
// initializers must follow the order of declaration here.
struct Faults {
  bool reopenFails = false;
  int readFailsInOpening = 0;   // 1: the first opening, 2: after the reopening; 0: never
  std::size_t readFailsAt = 0;  // the position at which that reading fails
  bool createFails = false;
};

// What the files went through.
struct FileLog {
  // The log belongs to FaultyFileSystem, not to the files, because Run owns the files through
  // unique_ptr and they may be gone when the test looks.
  bool imageClosed = false;
  bool outputCreated = false;
  bool outputClosed = false;
  std::string output;
};

// Serves the bytes from memory and fails as told by Faults. It holds references into the file
// system that made it, which must outlive it.
class FaultyImage : public ImageFile {
 public:
  FaultyImage(const std::vector<std::uint8_t>& bytes, const Faults& faults, FileLog& log)
      : bytes_(bytes), faults_(faults), log_(log) {}
  // Bytes before the fault are delivered normally; the call that starts at the fault throws. With
  // readFailsAt 70000 and a capacity of 65536, the calls give 65536 bytes, then 4464, then the
  // error. At the true end of the image the result is 0.
  std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
    std::size_t end = bytes_.size();
    if (faults_.readFailsInOpening == opening_) {
      if (position_ >= faults_.readFailsAt && position_ < end) throw IoError("Error: cannot read TEST.BIN");
      end = std::min(end, faults_.readFailsAt);
    }
    // The inner min keeps the unsigned subtraction from wrapping when end was cut to a place
    // before position_; the count is then 0.
    const std::size_t count = std::min(capacity, end - std::min(end, position_));
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  // Counts the opening and rewinds, so a fault set for opening 2 strikes in the second pass.
  bool Reopen() override {
    ++opening_;
    position_ = 0;
    return !faults_.reopenFails;
  }
  bool Close() override {
    log_.imageClosed = true;
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  const Faults& faults_;
  FileLog& log_;
  std::size_t position_ = 0;
  int opening_ = 1;
};

class LoggedOutput : public OutputFile {
 public:
  explicit LoggedOutput(FileLog& log) : log_(log) {}
  void Write(std::string_view text) override { log_.output.append(text); }
  bool Close() override {
    log_.outputClosed = true;
    return true;
  }

 private:
  FileLog& log_;
};

// Keeps its own copies of the image and the faults and hands out files that refer to them and to
// log_, so it has to stay alive for the whole run.
class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem(std::vector<std::uint8_t> image, Faults faults) : image_(std::move(image)), faults_(faults) {}
  std::unique_ptr<ImageFile> OpenImage(const std::string& name) override {
    if (name != "TEST.BIN") return nullptr;
    return std::make_unique<FaultyImage>(image_, faults_, log_);
  }
  std::unique_ptr<OutputFile> CreateOutput(const std::string&) override {
    if (faults_.createFails) return nullptr;
    // Set after the refusal above, so that a run whose output was never created shows neither
    // created nor closed.
    log_.outputCreated = true;
    return std::make_unique<LoggedOutput>(log_);
  }
  const FileLog& log() const { return log_; }

 private:
  std::vector<std::uint8_t> image_;
  Faults faults_;
  FileLog log_;
};

// A console whose input cannot be read.
class UnreadableConsole : public MemoryConsole {
 public:
  // Output still works as in MemoryConsole, so the transcript can be checked after the failed
  // question.
  bool ReadLine(std::string&) override { throw IoError("Error: cannot read the console"); }
};

// Shares its name with a type in failure_test.cpp; both stand in unnamed namespaces, so they do
// not clash.
struct FaultCase {
  const char* name;
  const char* argument;
  Faults faults;
  bool consoleUnreadable;
  int status;
  const char* report;  // the console's last line
};

// 100000 bytes of NOP: two blocks of reading per pass.
const std::vector<std::uint8_t> kImage(100000, 0x12);

// clang-format off
const FaultCase kCases[] = {
    {"reopening fails in Disassemble all", "TEST/C:0,N,N", {.reopenFails = true}, false, 7,
     "FATAL: Cannot reset source"},
    {"reopening fails in area detection", "TEST/C:0,N,Y", {.reopenFails = true}, false, 7,
     "FATAL: Cannot reset source"},
    {"reading fails midway in one pass", "TEST/C:0,Y", {.readFailsInOpening = 1, .readFailsAt = 70000}, false, 3,
     "Error: cannot read TEST.BIN"},
    {"reading fails midway in pass 1", "TEST/C:0,N,N", {.readFailsInOpening = 1, .readFailsAt = 70000}, false, 3,
     "Error: cannot read TEST.BIN"},
    {"reading fails midway in pass 2", "TEST/C:0,N,N", {.readFailsInOpening = 2, .readFailsAt = 70000}, false, 3,
     "Error: cannot read TEST.BIN"},
    {"reading fails at once in pass 2 of area detection", "TEST/C:0,N,Y",
     {.readFailsInOpening = 2, .readFailsAt = 0}, false, 3, "Error: cannot read TEST.BIN"},
    {"output cannot be created", "TEST/C:0,Y", {.createFails = true}, false, 5, "FATAL: Error to create TEST.ASM"},
    {"console cannot be read", "TEST", {}, true, 3, "Error: cannot read the console"},
};
// clang-format on

std::string LastLine(const std::string& console) {
  // Drops the line ends at the tail first, or the last line would be empty: "Lines: 2\r\nError:
  // I\r\n" gives "Error: I". Text with a single line is returned whole.
  std::string text = console;
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  const std::size_t start = text.rfind("\r\n");
  return start == std::string::npos ? text : text.substr(start + 2);
}

TEST(PlatformFaults, EndWithTheirStatusAndBothFilesClosed) {
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem files(kImage, c.faults);
    UnreadableConsole unreadable;
    MemoryConsole console;
    Console& used = c.consoleUnreadable ? static_cast<Console&>(unreadable) : console;
    EXPECT_EQ(vorndis::Run({c.argument}, used, files), c.status);
    // Taken from the console that the run used; the other one stays empty.
    const std::string& transcript = c.consoleUnreadable ? unreadable.Output() : console.Output();
    EXPECT_EQ(LastLine(transcript), c.report);
    // "Lines" matches both forms of the success message, "Lines: " and "Lines/Symbols: ".
    EXPECT_EQ(transcript.find("Lines"), std::string::npos) << "a success message after a failure";
    EXPECT_TRUE(files.log().imageClosed);
    // Compared with outputCreated rather than true, because a run that fails before or at the
    // creation has no output to close.
    EXPECT_EQ(files.log().outputClosed, files.log().outputCreated);
  }
}

}  // namespace
}  // namespace vorndis
