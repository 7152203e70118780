#include "motorola/motorola_writer.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "assembler/form_lookup.h"
#include "assembler/source_line.h"
#include "motorola/instruction_text.h"
#include "passes/output_writer.h"

namespace vorndis::motorola {
namespace {

constexpr std::size_t kListingIndent = 3;  // the TABs in front of a listing line without columns
constexpr std::size_t kColumnBytes = 8;    // bytes a byte column shows, the first of a longer line
constexpr std::size_t kStringLimit = 32;   // characters of an FCC line, as a VORN text line holds
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The bytes of a line (at most those of a text line), kept without an
// allocation.
struct LineBytes {
  std::array<std::uint8_t, 64> data{};
  std::size_t count = 0;
  void push_back(std::uint8_t value) {
    if (count < data.size()) data[count++] = value;
  }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::uint8_t operator[](std::size_t i) const { return data[i]; }
  std::span<const std::uint8_t> view() const { return {data.data(), count}; }
  operator std::span<const std::uint8_t>() const { return view(); }  // NOLINT(google-explicit-constructor)
};

// One line of the VORN listing taken apart.
struct VornLine {
  bool hasColumns = false;
  std::uint16_t address = 0;
  LineBytes bytes;
  std::uint32_t fillCount = 0;  // the bytes of a ".FILL.8" line, all equal to bytes[0]
  std::string_view label;       // NAME of "NAME:"
  std::string_view defined;     // NAME of "NAME = VALUE"
  std::string_view mnemonic;    // with its condition
  std::string_view operands;
  std::string_view comment;     // after ";", without it
  bool spacedComment = false;   // " ; " after the operands, as a listing's character column has it
  std::string_view rawComment;  // after ";", untrimmed
  std::string_view text;        // the source part, whole

  std::uint32_t Length() const { return fillCount != 0 ? fillCount : static_cast<std::uint32_t>(bytes.size()); }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The first ";" outside double quotes, or npos; `skip` of them are passed over.
std::size_t CommentStart(std::string_view text, int skip) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted && skip-- == 0) return i;
  }
  return std::string_view::npos;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '$' || c == '@';
}

// "16'" and hexadecimal digits; false for anything else.
bool ReadVornNumber(std::string_view text, std::uint32_t& value) {
  if (text.size() < 4 || text.substr(0, 3) != "16'") return false;
  value = 0;
  for (const char c : text.substr(3)) {
    const int digit = HexValue(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

bool ReadDecimal(std::string_view text, std::uint32_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return true;
}

// The operands after the mnemonic, and the comment; a one-pass branch has
// " ; target" in its operand.
void SplitOperands(std::string_view rest, VornLine& line) {
  if (rest.find(';') == std::string_view::npos) {
    line.operands = Trim(rest);
    return;
  }
  const int skip = !line.mnemonic.empty() && line.mnemonic.front() != '.' && rest.find("APC") != std::string_view::npos;
  const std::size_t semicolon = CommentStart(rest, skip);
  if (semicolon != std::string_view::npos) {
    line.comment = Trim(rest.substr(semicolon + 1));
    line.spacedComment = semicolon > 0 && rest[semicolon - 1] == ' ';
    line.rawComment = rest.substr(semicolon + 1);
    rest = rest.substr(0, semicolon);
  }
  line.operands = Trim(rest);
}

// The comment of a listing's data line without its character column (the
// line's first eight bytes as characters, "." for those not printable): a
// text without a listing has none.
std::string_view WithoutCharacterColumn(const VornLine& line) {
  const std::string_view m = line.mnemonic;
  if (!line.spacedComment || (m != ".8" && m != ".16" && m != ".FILL.8")) return line.comment;
  const std::size_t count = line.bytes.size();
  std::string_view column = line.rawComment;
  if (column.empty() || column.front() != ' ') return line.comment;
  column.remove_prefix(1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = line.bytes[i];
    const char shown = b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.';
    // The trailing blanks of a column at the line's end may be gone.
    if (i < column.size() ? column[i] != shown : shown != ' ') return line.comment;
  }
  const std::string_view rest = column.size() > count ? column.substr(count) : std::string_view();
  if (Trim(rest).empty()) return {};
  if (!rest.starts_with(" ; ")) return line.comment;
  return Trim(rest.substr(3));
}

// TAB, mnemonic, TAB, operands.
void SplitStatement(std::string_view statement, VornLine& line) {
  statement = Trim(statement);
  const std::size_t tab = statement.find_first_of("\t ");
  line.mnemonic = statement.substr(0, tab);
  if (tab != std::string_view::npos) SplitOperands(statement.substr(tab + 1), line);
}

// The characters of a VORN text, "<16'XX>" escapes among them, as bytes;
// false when it is no such text.
bool ReadText(std::string_view operand, LineBytes& bytes) {
  if (operand.size() < 2 || operand.front() != '"' || operand.back() != '"') return false;
  operand = operand.substr(1, operand.size() - 2);
  LineBytes read;
  while (!operand.empty()) {
    std::uint32_t value = static_cast<unsigned char>(operand.front());
    std::size_t used = 1;
    if (operand.front() == '<') {
      used = operand.find('>') + 1;
      if (used == 0 || !ReadVornNumber(operand.substr(1, used - 2), value) || value > 0xFF) return false;
    }
    if (read.size() == read.data.size()) return false;
    read.push_back(static_cast<std::uint8_t>(value));
    operand.remove_prefix(used);
  }
  bytes = read;
  return true;
}

// A text or a fill places more bytes than its byte column shows: they are
// read from its operands, "COUNT,VALUE" for a fill.
void CompleteBytes(VornLine& line) {
  if (line.mnemonic == ".ASCII") {
    ReadText(line.operands, line.bytes);
    return;
  }
  if (line.mnemonic != ".FILL.8") return;
  const std::size_t comma = line.operands.find(',');
  std::uint32_t count = 0;
  std::uint32_t value = 0;
  if (comma == std::string_view::npos || !ReadVornNumber(Trim(line.operands.substr(0, comma)), count) ||
      !ReadVornNumber(Trim(line.operands.substr(comma + 1)), value) || count == 0 || value > 0xFF) {
    return;
  }
  line.fillCount = count;
  line.bytes = {};
  for (std::uint32_t i = 0; i < count && i < kColumnBytes; ++i) line.bytes.push_back(static_cast<std::uint8_t>(value));
}

VornLine ReadVornLine(std::string_view text) {
  VornLine line;
  std::string_view byteColumn;
  std::string_view source;
  if (assembler::ReadColumns(text, line.address, byteColumn)) {
    line.hasColumns = true;
    for (std::size_t i = 0; i + 1 < byteColumn.size(); i += 2) {
      line.bytes.push_back(static_cast<std::uint8_t>(HexValue(byteColumn[i]) * 16 + HexValue(byteColumn[i + 1])));
    }
    source = assembler::ListingSourcePart(text);
  } else {
    source = text;
    for (std::size_t i = 0; i < kListingIndent && !source.empty() && source.front() == '\t'; ++i) {
      source.remove_prefix(1);
    }
  }
  line.text = source;
  if (source.empty() || source.front() == '\t') {
    SplitStatement(source, line);
    if (line.hasColumns) CompleteBytes(line);
    return line;
  }
  if (source.front() == ';') return line;
  std::size_t end = 0;
  while (end < source.size() && IsNameCharacter(source[end])) ++end;
  if (end < source.size() && source[end] == ':') {
    line.label = source.substr(0, end);
    std::string_view rest = source.substr(end + 1);
    const std::string_view trimmed = Trim(rest);
    if (!trimmed.empty() && trimmed.front() == ';') {
      line.comment = Trim(trimmed.substr(1));
    } else if (!trimmed.empty()) {
      SplitStatement(rest, line);
      if (line.hasColumns) CompleteBytes(line);
    }
    return line;
  }
  const std::string_view rest = Trim(source.substr(end));
  if (end > 0 && !rest.empty() && rest.front() == '=') {
    line.defined = source.substr(0, end);
    SplitStatement(rest.substr(1), line);
    line.mnemonic = {};
    // SplitStatement took the value as the mnemonic: it has no operands.
    line.operands = Trim(rest.substr(1));
    const std::size_t semicolon = CommentStart(line.operands, 0);
    if (semicolon != std::string_view::npos) {
      line.comment = Trim(line.operands.substr(semicolon + 1));
      line.operands = Trim(line.operands.substr(0, semicolon));
    }
  }
  return line;
}

// The name a VORN operand gives its value: after the last "^", after
// "[P]+", or after a leading "#"; none when that is a number.
std::string_view NameIn(std::string_view operands) {
  std::size_t start = operands.rfind('^');
  if (start != std::string_view::npos) {
    ++start;
  } else if (const std::size_t direct = operands.find("[P]+"); direct != std::string_view::npos) {
    start = direct + 4;
  } else if (!operands.empty() && operands.front() == '#') {
    start = 1;
  } else {
    return {};
  }
  std::size_t end = start;
  while (end < operands.size() && IsNameCharacter(operands[end])) ++end;
  const std::string_view name = operands.substr(start, end - start);
  if (name.empty() || (name.front() >= '0' && name.front() <= '9') || name == "APC") return {};
  return name;
}

// The names and their values: labels at the location counter, definitions
// by their value.
NameValues CollectNames(const std::vector<VornLine>& lines) {
  NameValues names;
  std::uint32_t counter = 0;
  for (const VornLine& line : lines) {
    if (line.hasColumns) counter = line.address;
    if (!line.label.empty()) names.Define(line.label, static_cast<std::uint16_t>(counter));
    std::uint32_t value = 0;
    if (!line.defined.empty() && ReadVornNumber(line.operands, value)) {
      names.Define(line.defined, static_cast<std::uint16_t>(value));
    }
    if (line.hasColumns) counter = line.address + line.Length();
    if (line.mnemonic == ".LOC" && ReadVornNumber(line.operands, value)) counter = value;
    if (line.mnemonic == ".BLK.8" && ReadDecimal(line.operands, value)) counter += value;
    if (line.mnemonic == ".BLK.16" && ReadDecimal(line.operands, value)) counter += 2 * value;
  }
  return names;
}

class Writer {
 public:
  Writer(const MotorolaLayout& layout, const NameValues& names) : layout_(layout), names_(names) {}

  void Write(const VornLine& line) {
    if (!layout_.listing && line.spacedComment) {
      VornLine plain = line;
      plain.comment = WithoutCharacterColumn(line);
      plain.spacedComment = false;
      return Write(plain);
    }
    if (afterEnd_) {
      EmitText(line.text.empty() ? "" : "; ", line.text);
      return;
    }
    if (!line.defined.empty()) {
      std::uint32_t value = 0;
      const std::string operand = ReadVornNumber(line.operands, value) ? HexWord(static_cast<std::uint16_t>(value))
                                                                       : std::string(line.operands);
      Emit(nullptr, {}, line.defined, "EQU", operand, line.comment);
      return;
    }
    if (line.mnemonic.empty()) {
      if (!line.label.empty()) {
        Emit(nullptr, {}, line.label, "", "", line.comment);
      } else {
        EmitText("", line.text);
      }
      return;
    }
    WriteStatementLine(line);
  }

  std::string Take() { return std::move(out_); }
  std::string& Text() { return out_; }

 private:
  void WriteStatementLine(const VornLine& line) {
    const std::string_view m = line.mnemonic;
    // Most lines are instructions: no directive starts otherwise than with ".".
    if (m.front() != '.' && line.hasColumns) return WriteInstruction(line, line.mnemonic, line.operands, line.comment);
    std::uint32_t value = 0;
    if (m == ".PROC" || m == ".BASE") return;
    if (m == ".TITLE") return Emit(nullptr, {}, line.label, "TTL", line.operands, line.comment);
    if (m == ".LOC") {
      const std::string operand = ReadVornNumber(line.operands, value) ? HexWord(static_cast<std::uint16_t>(value))
                                                                       : std::string(line.operands);
      return Emit(nullptr, {}, line.label, "ORG", operand, line.comment);
    }
    if (m == ".END") {
      afterEnd_ = true;
      return Emit(nullptr, {}, line.label, "END", "", line.comment);
    }
    if (m == ".BLK.8" || m == ".BLK.16") {
      std::string count(line.operands);
      if (m == ".BLK.16" && ReadDecimal(line.operands, value)) count = std::to_string(2 * value);
      return Emit(nullptr, {}, line.label, "RMB", count, line.comment);
    }
    if (!line.hasColumns) return EmitText("; ", line.text);
    if (m == ".16") return WriteWords(line);
    if (m == ".ASCII") return WriteString(line);
    if (m == ".FILL.8" && line.fillCount != 0) return WriteFill(line);
    if (m == ".8" || m == ".FILL.8") return WriteBytes(line);
    WriteInstruction(line, line.mnemonic, line.operands, line.comment);
  }

  void WriteInstruction(const VornLine& line, std::string_view vornMnemonic, std::string_view operands,
                        std::string_view comment) {
    const Statement statement = WriteStatement(line.bytes, line.address, NameIn(operands), names_);
    if (statement.keepsBytes) {
      Emit(&line, line.bytes, line.label, statement.mnemonic, statement.operand, comment);
      return;
    }
    std::string shown = statement.mnemonic.empty() ? std::string(vornMnemonic) + " " + std::string(operands)
                                                   : statement.mnemonic + " " + statement.operand;
    if (!comment.empty()) shown += " ; " + std::string(comment);
    Emit(&line, line.bytes, line.label, "FCB", ByteList(line.bytes), Trim(shown));
  }

  // A ".8" line, or one that the flow mode wrote for an instruction whose
  // VORN text does not keep its bytes: the Motorola text may.
  void WriteBytes(const VornLine& line) {
    const std::size_t space = line.comment.find(' ');
    const std::string_view word = line.comment.substr(0, space);
    if (line.mnemonic == ".8" &&
        assembler::FindForms(assembler::PackedWord(word.substr(0, word.find(',')))).count != 0 &&
        space != std::string_view::npos) {
      const Statement statement = WriteStatement(line.bytes, line.address, NameIn(line.comment.substr(space)), names_);
      if (statement.keepsBytes && !statement.mnemonic.empty()) {
        Emit(&line, line.bytes, line.label, statement.mnemonic, statement.operand, {});
        return;
      }
    }
    Emit(&line, line.bytes, line.label, "FCB", ByteList(line.bytes), line.comment);
  }

  // "FILL value,count", as the common 6809 assemblers read it.
  void WriteFill(const VornLine& line) {
    items_.assign(1, '$');
    items_ += kHexDigits[line.bytes[0] >> 4];
    items_ += kHexDigits[line.bytes[0] & 0xF];
    items_ += ',';
    items_ += std::to_string(line.fillCount);
    Emit(&line, line.bytes, line.label, "FILL", items_, line.comment);
  }

  void WriteWords(const VornLine& line) {
    std::string items;
    std::string_view rest = line.operands;
    for (std::size_t i = 0; i + 1 < line.bytes.size(); i += 2) {
      const std::size_t comma = rest.find(',');
      const std::string_view item = Trim(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      const auto word = static_cast<std::uint16_t>(line.bytes[i] << 8 | line.bytes[i + 1]);
      if (!items.empty()) items += ',';
      const bool named = !item.empty() && !(item.front() >= '0' && item.front() <= '9') && !IsRegisterName(item) &&
                         names_.Has(item, word);
      items += named ? std::string(item) : HexWord(word);
    }
    Emit(&line, line.bytes, line.label, "FDB", items, line.comment);
  }

  // Runs of printable bytes as FCC, the others as FCB, each a line.
  void WriteString(const VornLine& line) {
    std::size_t i = 0;
    bool first = true;
    while (i < line.bytes.size()) {
      std::size_t end = i;
      const bool printable = IsPrintable(line.bytes[i]);
      while (end < line.bytes.size() && IsPrintable(line.bytes[end]) == printable && end - i < kStringLimit) ++end;
      const std::span<const std::uint8_t> part = line.bytes.view().subspan(i, end - i);
      VornLine piece;
      piece.hasColumns = true;
      piece.address = static_cast<std::uint16_t>(line.address + i);
      const std::string_view label = first ? line.label : std::string_view();
      const std::string_view comment = end == line.bytes.size() ? line.comment : std::string_view();
      const std::string text = printable ? QuotedText(part) : std::string();
      if (printable && !text.empty()) {
        Emit(&piece, part, label, "FCC", text, comment);
      } else {
        Emit(&piece, part, label, "FCB", ByteList(part), comment);
      }
      first = false;
      i = end;
    }
  }

  static bool IsPrintable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

  // The text between a delimiter that does not occur in it; empty when
  // every one does.
  static std::string QuotedText(std::span<const std::uint8_t> bytes) {
    const std::string text(bytes.begin(), bytes.end());
    for (const char delimiter : std::string_view("/\"'|!#%&:=+")) {
      if (text.find(delimiter) == std::string::npos) return delimiter + text + delimiter;
    }
    return {};
  }

  // The bytes as "$xx" items, in a buffer kept from line to line.
  std::string_view ByteList(std::span<const std::uint8_t> bytes) {
    items_.clear();
    for (const std::uint8_t b : bytes) {
      if (!items_.empty()) items_ += ',';
      items_ += '$';
      items_ += kHexDigits[b >> 4];
      items_ += kHexDigits[b & 0xF];
    }
    return items_;
  }

  // One output line of its pieces; `columns` gives the address of the
  // bytes in a listing.
  void Emit(const VornLine* columns, std::span<const std::uint8_t> bytes, std::string_view label,
            std::string_view mnemonic, std::string_view operand, std::string_view comment) {
    if (layout_.listing) Columns(columns, bytes, !label.empty() || !mnemonic.empty() || !comment.empty());
    out_ += label;
    if (!mnemonic.empty()) {
      out_ += '\t';
      out_ += mnemonic;
      if (!operand.empty()) {
        out_ += '\t';
        out_ += operand;
      }
    }
    if (!comment.empty()) {
      out_ += mnemonic.empty() ? "\t; " : " ; ";
      AppendComment(comment);
    }
    out_ += layout_.lineEnd;
  }

  void EmitText(std::string_view prefix, std::string_view text) {
    if (layout_.listing && !text.empty()) out_ += "\t\t\t";
    out_ += prefix;
    out_ += text;
    out_ += layout_.lineEnd;
  }

  void Columns(const VornLine* columns, std::span<const std::uint8_t> bytes, bool hasText) {
    if (columns == nullptr) {
      if (hasText) out_ += "\t\t\t";
      return;
    }
    for (int shift = 12; shift >= 0; shift -= 4) out_ += kHexDigits[(columns->address >> shift) & 0xF];
    out_ += '\t';
    const std::size_t shown = bytes.size() < kColumnBytes ? bytes.size() : kColumnBytes;
    for (const std::uint8_t b : bytes.first(shown)) {
      out_ += kHexDigits[b >> 4];
      out_ += kHexDigits[b & 0xF];
    }
    if (shown < 4) out_ += '\t';
    if (shown < kColumnBytes) out_ += '\t';
  }

  // "16'..." numbers of a comment (the cross-references) as "$...".
  void AppendComment(std::string_view comment) {
    for (std::size_t i = 0; i < comment.size(); ++i) {
      if (comment[i] == '1' && comment.substr(i, 3) == "16'" && (i == 0 || !IsNameCharacter(comment[i - 1]))) {
        out_ += '$';
        i += 2;
        continue;
      }
      out_ += comment[i];
    }
  }

  const MotorolaLayout& layout_;
  const NameValues& names_;
  std::string out_;
  std::string items_;
  bool afterEnd_ = false;
};

// The engine's other notation: each line written as MotorolaText writes it
// from the listing. The VORN lines the run writes itself stand in the
// output block behind `rewrittenUpTo_`, until the next instruction or data
// line or until the block goes to the output.
class EngineLineWriter : public LineWriter {
 public:
  EngineLineWriter(const MotorolaLayout& layout, const std::vector<UserName>& userNames)
      : layout_(layout), writer_(layout_, names_) {
    for (const UserName& name : userNames) names_.Define(std::string_view(name.name), name.address);
    names_.AcceptGeneratedNames();
  }

  void FieldsLine(RunState& state) override {
    RewritePending(state);
    const LineFields& fields = state.fields;
    VornLine line;
    line.mnemonic = std::string_view(fields.mnemonic);
    std::string_view operands = std::string_view(fields.operand1);
    if (!fields.operand2.empty() || !state.vorn.lineComments.empty()) {
      statement_.assign(operands);
      if (!fields.operand2.empty()) statement_.append(",").append(std::string_view(fields.operand2));
      AppendComments(state);
      operands = statement_;
    }
    line.hasColumns = true;
    line.address = state.instructionAddress;
    const int shown = state.byteCount < kMaxLineBytes ? state.byteCount : kMaxLineBytes;
    for (int i = 1; i <= shown; ++i) line.bytes.push_back(state.instructionBytes[static_cast<std::size_t>(i)]);
    SplitOperands(operands, line);
    CompleteBytes(line);
    writer_.Write(line);
    state.outputPending.append(writer_.Text());
    writer_.Text().clear();
    rewrittenUpTo_ = state.outputPending.size();
    FlushOutputWhenFull(state);
  }

  // A block on its way to the output: what lies behind the last line this
  // writer wrote is rewritten; the block is emptied after it.
  std::string_view Rewritten(std::string_view block) {
    out_.assign(block.substr(0, rewrittenUpTo_));
    RewriteLines(block.substr(rewrittenUpTo_ < block.size() ? rewrittenUpTo_ : block.size()));
    out_ += writer_.Text();
    writer_.Text().clear();
    rewrittenUpTo_ = 0;
    return out_;
  }

 private:
  void RewritePending(RunState& state) {
    if (state.outputPending.size() <= rewrittenUpTo_) return;
    pending_.assign(state.outputPending.view().substr(rewrittenUpTo_));
    state.outputPending.resize(rewrittenUpTo_);
    RewriteLines(pending_);
    state.outputPending.append(writer_.Text());
    writer_.Text().clear();
  }

  // VORN lines, each with its line end, into the writer's text.
  void RewriteLines(std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (layout_.listing) {
        writer_.Write(ReadVornLine(line));
      } else {
        // A line of plain text gets the indent of a listing line, as the
        // reader of listing lines expects.
        statement_.assign(kListingIndent, '\t');
        statement_.append(line);
        writer_.Write(ReadVornLine(statement_));
      }
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  // The user's comments on the addresses the line holds, each after " ; ".
  void AppendComments(const RunState& state) {
    const std::uint32_t end = std::uint32_t{state.instructionAddress} + static_cast<std::uint32_t>(state.byteCount);
    for (const LineComment& comment : state.vorn.lineComments) {
      if (comment.address >= state.instructionAddress && comment.address < end) statement_ += " ; " + comment.text;
    }
  }

  MotorolaLayout layout_;
  NameValues names_;
  Writer writer_;
  std::string statement_;
  std::string pending_;
  std::string out_;
  std::size_t rewrittenUpTo_ = 0;
};

// The run's output, with the VORN lines of each block rewritten first.
class RewritingOutput : public OutputFile {
 public:
  RewritingOutput(EngineLineWriter& lines, OutputFile& target) : lines_(lines), target_(target) {}
  void Write(std::string_view text) override { target_.Write(lines_.Rewritten(text)); }
  bool Close() override { return target_.Close(); }

 private:
  EngineLineWriter& lines_;
  OutputFile& target_;
};

}  // namespace

MotorolaRun MakeMotorolaRun(const MotorolaLayout& layout, const std::vector<UserName>& userNames, OutputFile& target) {
  auto lines = std::make_unique<EngineLineWriter>(layout, userNames);
  auto output = std::make_unique<RewritingOutput>(*lines, target);
  return {std::move(lines), std::move(output)};
}

std::string MotorolaText(std::string_view vornListing, const MotorolaLayout& layout) {
  std::vector<VornLine> lines;
  while (!vornListing.empty()) {
    const std::size_t end = vornListing.find('\n');
    lines.push_back(ReadVornLine(vornListing.substr(0, end)));
    if (end == std::string_view::npos) break;
    vornListing.remove_prefix(end + 1);
  }
  const NameValues names = CollectNames(lines);
  Writer writer(layout, names);
  for (const VornLine& line : lines) writer.Write(line);
  return writer.Take();
}

}  // namespace vorndis::motorola
