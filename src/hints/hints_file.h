// The hints file of `vorn dis --hints FILE`: what the user knows about an
// image and the analysis cannot (entries, tables, the bytes after a trap,
// names and comments), read into plain records. docs/hints.md describes the
// format; in short, one directive per line:
//
//   entry ADDR [NAME]          code RANGE          data RANGE
//   words RANGE                pointers RANGE      offsets RANGE BASE|*
//   pointers RANGE every N at K                     offsets RANGE BASE|* every N at K
//   string RANGE
//   after SWI|SWI2|SWI3 N      after opcode OPCODE N                after ADDR N
//   args ROUTINE N             args ROUTINE string TERM
//   label ADDR NAME            comment ADDR TEXT
//
// `#` starts a comment to the end of the line, except in the TEXT of a
// comment directive, which is the rest of its line as written.
// Reading is a pure function of the text: no files, no run state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_map.h"

namespace vorndis {

// `text` is the directive `string`.
enum class HintKind : std::uint8_t { entry, code, data, words, pointers, offsets, after, args, label, comment, text };

// The modes of `vorn dis --mode`.
enum class HintsMode : std::uint8_t { onePass, all, areas, flow };

struct HintsFile {
  std::string fileName;
  // code, data, string, pointers, offsets (also of records), after (both
  // forms) and args, with every args ROUTINE given by name resolved to its
  // address.
  FlowHints flow;

  struct Entry {
    std::uint16_t address = 0;
    std::optional<std::string> name;
    std::size_t line = 0;
  };
  struct Name {
    std::uint16_t address = 0;
    std::string name;
    std::size_t line = 0;
  };
  struct Comment {
    std::uint16_t address = 0;
    std::string text;  // as written, without the blanks around it
    std::size_t line = 0;
  };
  struct Directive {
    HintKind kind = HintKind::entry;
    std::size_t line = 0;
  };
  std::vector<Entry> entries;
  std::vector<FlowHints::Range> words;
  std::vector<Name> labels;
  std::vector<Comment> comments;
  std::vector<Directive> directives;  // every directive line, in file order
  // The line of each item of `flow`, item for item.
  struct FlowLines {
    std::vector<std::size_t> code, data, strings, pointers, offsets, records, afterOpcode, afterAddress, arguments;
  };
  FlowLines flowLines;
};

// A hints file that cannot be used. what() is "FILE:LINE: message".
class HintsError : public std::runtime_error {
 public:
  HintsError(const std::string& fileName, std::size_t line, const std::string& message);
  std::size_t line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::size_t line_;
  std::string message_;
};

// Reads the hints for an image whose bytes lie at imageFirst to imageLast
// (included; imageLast may pass 16'FFFF for an image that wraps around to 0).
// Lines end with LF, CR LF, or CR alone in a file without LF.
// `fileName` only names the file in messages. Throws HintsError at the first
// fault; an empty text, or one of comments only, gives an empty HintsFile.
HintsFile ReadHints(std::string_view text, const std::string& fileName, std::uint32_t imageFirst,
                    std::uint32_t imageLast);

// "FILE:LINE: label does not apply to the one-pass mode; ignored" for every
// directive the mode does not use, in file order.
std::vector<std::string> WarningsForMode(const HintsFile& hints, HintsMode mode);

// Whether the mode uses directives of the kind.
bool AppliesTo(HintKind kind, HintsMode mode);

// Every name the file gives, by label and entry lines, ascending by address.
std::vector<HintsFile::Name> UserNames(const HintsFile& hints);

// The word that starts a directive of the kind ("entry", "after", ...).
std::string_view DirectiveWord(HintKind kind);

}  // namespace vorndis
