/*
 * Turns Motorola 6809 source, or a listing of it, into an image of bytes with a mark for each
 * placed byte and a record of the lines that gave them. The text is first cut into lines, with
 * operations already looked up. Sizing passes then walk these lines, moving a location counter and
 * refining a table of names that lives from pass to pass, until values settle. A last pass
 * evaluates everything strictly, checks listing columns and writes the bytes. Faults inside a line
 * are thrown without position and rethrown with file and line number.
 */
#include "motorola/motorola_assembler.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "assembler/instruction_forms.h"
#include "assembler/source_line.h"
#include "motorola/expression.h"
#include "motorola/operand_encoding.h"

namespace vorndis::motorola {
namespace {

// Twice the 16-bit address space: the counter may run past FFFF, and labels take its low 16 bits.
// The byte and placed arrays have exactly this size.
constexpr std::uint32_t kCounterLimit = 0x20000;
// Bounds the sizing passes for texts that never settle. A SET name given 1 and then 2 changes
// twice in each pass, so such a text runs up to this limit.
constexpr int kMaxPasses = 12;
constexpr std::size_t kListingIndent = 3;

enum class DirectiveKind : std::uint8_t { equ, set, org, fcb, fdb, fcc, rmb, zmb, fill, setdp, end, ignored };

struct DirectiveName {
  std::string_view name;
  DirectiveKind kind;
};

constexpr std::array kDirectiveNames = std::to_array<DirectiveName>({
    {"EQU", DirectiveKind::equ},
    {"SET", DirectiveKind::set},
    {"ORG", DirectiveKind::org},
    {"FCB", DirectiveKind::fcb},
    {"FDB", DirectiveKind::fdb},
    {"FCC", DirectiveKind::fcc},
    {"RMB", DirectiveKind::rmb},
    {"ZMB", DirectiveKind::zmb},
    {"FILL", DirectiveKind::fill},
    {"SETDP", DirectiveKind::setdp},
    {"END", DirectiveKind::end},
    {"TTL", DirectiveKind::ignored},
    {"NAM", DirectiveKind::ignored},
    {"OPT", DirectiveKind::ignored},
    {"PAGE", DirectiveKind::ignored},
});

// One line taken apart.
struct Line {
  std::uint32_t number = 0;
  bool hasColumns = false;
  std::uint16_t address = 0;
  std::string_view byteColumn;
  std::string_view label;
  std::string_view operation;  // as written; its row or directive is found in upper case
  std::string_view operand;
  const MnemonicRow* row = nullptr;          // the instruction's, found once
  const DirectiveName* directive = nullptr;  // or the directive's
  // An instruction whose length no value chooses keeps the length of the
  // first pass: the passes before the last only move the counter past it.
  bool fixedLength = false;
  std::uint8_t length = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The operand field: up to a blank outside quotes and character constants;
// for FCC the text between its delimiters (and what follows them up to a blank).
std::string_view OperandField(std::string_view rest, bool isText) {
  std::size_t i = 0;
  if (isText && !rest.empty()) {
    const std::size_t close = rest.find(rest.front(), 1);
    i = close == std::string_view::npos ? rest.size() : close + 1;
  }
  while (i < rest.size() && !IsBlank(rest[i]) && rest[i] != ';') {
    if (rest[i] == '\'' && i + 1 < rest.size()) {
      i += 2;
      if (i < rest.size() && rest[i] == '\'') ++i;
      continue;
    }
    if (rest[i] == '"') {
      const std::size_t close = rest.find('"', i + 1);
      i = close == std::string_view::npos ? rest.size() : close + 1;
      continue;
    }
    ++i;
  }
  return rest.substr(0, i);
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

const MnemonicRow* FindRow(std::string_view name);
const DirectiveName* FindDirective(std::string_view operation);

// Cuts a line into label, operation and operand without evaluating anything. An unknown operation
// is no fault here; ReadLine reports it when a pass gets there, so such words after END do no
// harm. A malformed label fails at once, even after END.
Line SplitLine(std::string_view text, std::uint32_t number, bool listing) {
  Line line;
  line.number = number;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (listing) {
    if (assembler::ReadColumns(text, line.address, line.byteColumn)) {
      line.hasColumns = true;
      text = assembler::ListingSourcePart(text);
    } else {
      // A listing line without columns has up to three tabs taken off, so that a label behind the
      // indent stands at the line's start again.
      for (std::size_t i = 0; i < kListingIndent && !text.empty() && text.front() == '\t'; ++i) text.remove_prefix(1);
    }
  }
  if (text.empty() || text.front() == '*' || text.front() == ';') return line;
  // The first column decides: text there is a label, even if it spells a mnemonic. "LDA #1"
  // written without indent gives the label LDA and the operation "#1", which is then an unknown
  // mnemonic.
  if (!IsBlank(text.front())) {
    std::size_t end = 0;
    if (!IsNameStart(text.front())) Fail("a label must start with a letter, \"_\" or \".\": " + std::string(text));
    while (end < text.size() && IsNameCharacter(text[end])) ++end;
    line.label = text.substr(0, end);
    if (end < text.size() && text[end] == ':') ++end;
    if (end < text.size() && !IsBlank(text[end]) && text[end] != ';') {
      Fail("unexpected \"" + std::string(text.substr(end)) + "\" after the label");
    }
    text = text.substr(end);
  }
  text = SkipBlanks(text);
  if (text.empty() || text.front() == ';' || text.front() == '*') return line;
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != ';') ++end;
  line.operation = text.substr(0, end);
  // Upper case is made in a fixed buffer, without an allocation per line. A word of more than
  // eight characters is looked up as an empty name, which neither table holds, so row and
  // directive stay null.
  std::array<char, 8> upper{};
  const bool fits = end <= upper.size();
  for (std::size_t i = 0; fits && i < end; ++i) {
    const char c = text[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view key = fits ? std::string_view(upper.data(), end) : std::string_view();
  line.row = FindRow(key);
  line.directive = FindDirective(key);
  text = SkipBlanks(text.substr(end));
  if (!text.empty() && text.front() != ';') line.operand = OperandField(text, key == "FCC");
  return line;
}

// A text is a listing when every line has the columns or the indent of one.
bool IsListing(std::string_view text) {
  bool any = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::uint16_t address = 0;
    std::string_view column;
    if (!line.empty()) {
      if (!assembler::ReadColumns(line, address, column) && line.substr(0, kListingIndent) != "\t\t\t") return false;
      any = true;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return any;
}

// Every name the reader takes, the aliases among them, packed in one number
// each (as assembler::PackedWord packs them: all are shorter than eight
// characters) in an open-addressing table made at compile time: {packed
// name, 1 + row}.
struct RowSlot {
  std::uint64_t packed = 0;
  // One more than the index in kMnemonics, so that 0 can mark a free slot and end a search.
  std::size_t row = 0;
};
constexpr std::size_t kRowSlots = 512;
// The shift by 55 leaves the top 9 bits of the product, 0 to 511, which is just the range of 512
// slots. A larger table needs a smaller shift, or its upper slots are never a starting point.
constexpr std::size_t SlotOf(std::uint64_t packed) {
  return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ULL) >> 55) % kRowSlots;
}
constexpr void PutRow(std::array<RowSlot, kRowSlots>& slots, std::string_view name, std::size_t row) {
  const std::uint64_t packed = assembler::PackedWord(name);
  // On a collision the next free slot is taken, wrapping at the end; FindRow must step in the same
  // way to find the name again.
  std::size_t slot = SlotOf(packed);
  while (slots[slot].row != 0) slot = (slot + 1) % kRowSlots;
  slots[slot] = RowSlot{packed, row + 1};
}
constexpr std::array<RowSlot, kRowSlots> RowTable() {
  std::array<RowSlot, kRowSlots> slots{};
  for (std::size_t r = 0; r < kMnemonics.size(); ++r) PutRow(slots, kMnemonics[r].name, r);
  for (const Alias& alias : kAliases) {
    // An alias gets the row of the name it stands for, so BHS finds the row of BCC and encodes as
    // opcode 24.
    for (std::size_t r = 0; r < kMnemonics.size(); ++r) {
      if (kMnemonics[r].name == alias.standsFor) PutRow(slots, alias.name, r);
    }
  }
  return slots;
}
inline constexpr std::array<RowSlot, kRowSlots> kRowTable = RowTable();

const MnemonicRow* FindRow(std::string_view name) {
  const std::uint64_t packed = assembler::PackedWord(name);
  if (packed == 0) return nullptr;
  // The search ends at the first free slot, so it relies on the table never being full; the
  // assertion below keeps it under half full.
  for (std::size_t slot = SlotOf(packed); kRowTable[slot].row != 0; slot = (slot + 1) % kRowSlots) {
    if (kRowTable[slot].packed == packed) return &kMnemonics[kRowTable[slot].row - 1];
  }
  return nullptr;
}
static_assert(kMnemonics.size() + kAliases.size() < kRowSlots / 2, "the table stays sparse");

const DirectiveName* FindDirective(std::string_view operation) {
  for (const DirectiveName& directive : kDirectiveNames) {
    if (directive.name == operation) return &directive;
  }
  return nullptr;
}

// The comma that ends the first item of FCB and FDB (a comma inside a
// character constant is none), or npos.
std::size_t NextComma(std::string_view operand) {
  for (std::size_t i = 0; i < operand.size(); ++i) {
    if (operand[i] == '\'') {
      ++i;
      continue;
    }
    if (operand[i] == ',') return i;
  }
  return std::string_view::npos;
}

// The comma-separated items of FCB and FDB, a comma inside a character
// constant kept.
std::vector<std::string_view> Items(std::string_view operand) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= operand.size(); ++i) {
    if (i < operand.size() && operand[i] == '\'') {
      ++i;
      continue;
    }
    if (i == operand.size() || operand[i] == ',') {
      items.push_back(operand.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

// Holds the state of one assembly: the lines and names persist over the passes, while the counter
// and direct page start anew in each. Meant for a single Run after construction.
class MotorolaAssembly {
 public:
  // Blank and comment lines are kept too, and numbers count from 1. A final newline adds no extra
  // line.
  MotorolaAssembly(std::string_view text, std::string_view fileName) : fileName_(fileName) {
    const bool listing = IsListing(text);
    lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::uint32_t number = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      ++number;
      try {
        lines_.push_back(SplitLine(text.substr(0, end), number, listing));
      } catch (const LineError& error) {
        throw AssemblyError(fileName_, number, error.message);
      }
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  // Sizing repeats because a name's value can change an instruction's length, which moves the
  // labels behind it, which may change further lengths. A pass that changes no name and meets no
  // unknown one ends the loop.
  AssembledImage Run() {
    DefineConstants();
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      changed_ = false;
      firstUnknown_ = {};
      Pass(false);
      if (!changed_ && firstUnknown_.empty()) break;
    }
    // Runs whether or not the loop settled. Names still undefined are tolerated until here, where
    // Value turns them into an error.
    Pass(true);
    return Finish();
  }

 private:
  // The names that EQU gives a plain number (the definitions section of
  // vorn's text is all of them) are known before the first pass, so that it
  // already takes the shortest forms by them; a fault is left to the passes.
  void DefineConstants() {
    const NameTable none;
    for (const Line& line : lines_) {
      if (line.directive == nullptr || line.directive->kind != DirectiveKind::equ || line.label.empty()) continue;
      try {
        const ExpressionValue value = Evaluate(line.operand, none, 0);
        if (value.known && names_.values.find(line.label) == names_.values.end()) {
          // Pass number 0 lies before the first real pass, which is 1, so meeting the same EQU
          // there does not count as a second definition.
          names_.values.emplace(std::string(line.label), NameValue{value.value, 0});
        }
      } catch (const LineError&) {
        continue;
      }
    }
  }

  void Pass(bool final) {
    final_ = final;
    counter_ = 0;
    directPage_ = 0;
    originSet_ = false;
    // Dates the definitions of this pass, by which Define tells a name defined twice from one that
    // merely moved since the last pass.
    ++pass_;
    // The passes before the last only size the lines.
    if (final) {
      bytes_.assign(kCounterLimit, 0);
      placed_.assign(kCounterLimit, false);
      assembled_.reserve(lines_.size());
    }
    for (Line& line : lines_) {
      try {
        // False means END: the lines after it are not read in this pass.
        if (!ReadLine(line)) break;
      } catch (const LineError& error) {
        throw AssemblyError(fileName_, line.number, error.message);
      }
    }
  }

  // Records a value and notes whether it differs from the one before, which is what asks Run for
  // another pass. A label at 1010 in one pass and 100F in the next is simply updated; the same two
  // values within one pass are a conflict, unless the name is redefinable as with SET.
  void Define(std::string_view name, std::int32_t value, bool redefinable) {
    const std::string_view key = name;
    const auto found = names_.values.find(key);
    if (found == names_.values.end()) {
      changed_ = true;
      names_.values.emplace(std::string(key), NameValue{value, pass_});
      return;
    }
    NameValue& entry = found->second;
    // A second definition of the same value is no conflict: the definitions
    // section may name a cell twice, by bytes and by words.
    if (!redefinable && entry.pass == pass_ && entry.value != value) {
      Fail("name " + std::string(name) + " defined twice, with another value");
    }
    entry.pass = pass_;
    if (entry.value != value) {
      changed_ = true;
      entry.value = value;
    }
  }

  // During sizing an unknown name is noted, so that Run makes another pass, and a provisional
  // value is returned. Callers must not judge that value before the final pass.
  std::int32_t Value(std::string_view text) {
    const ExpressionValue value = Evaluate(text, names_, counter_);
    if (!value.known) {
      if (final_) Fail("undefined name " + std::string(value.missing));
      if (firstUnknown_.empty()) firstUnknown_ = value.missing;
    }
    return value.value;
  }

  // A value that must be known where it stands: ORG, RMB, SETDP.
  std::int32_t KnownValue(std::string_view text) {
    const ExpressionValue value = Evaluate(text, names_, counter_);
    if (!value.known) Fail("undefined name " + std::string(value.missing) + " (it must be defined before this line)");
    return value.value;
  }

  bool ReadLine(Line& line) {
    // The label must still be defined on this short path, since lines before it may have changed
    // length and moved it. The operand is not evaluated again until the final pass, so an
    // undefined name in it no longer asks for more passes.
    if (!final_ && line.fixedLength) {
      if (!line.label.empty()) Define(line.label, static_cast<std::int32_t>(counter_ & 0xFFFF), false);
      counter_ += line.length;
      return true;
    }
    const DirectiveName* directive = line.directive;
    const bool definition =
        directive != nullptr && (directive->kind == DirectiveKind::equ || directive->kind == DirectiveKind::set);
    // A label takes the address of the line's start, before its bytes move the counter. EQU and
    // SET are left out because their name takes the operand's value instead.
    if (!line.label.empty() && !definition) Define(line.label, static_cast<std::int32_t>(counter_ & 0xFFFF), false);
    if (line.operation.empty()) return true;
    if (directive != nullptr) return Directive(line, directive->kind);
    const MnemonicRow* row = line.row;
    if (row == nullptr) Fail(UnknownMnemonic(NameKey(line.operation)));
    CheckAddress(line);
    EncodingContext context{names_, counter_, directPage_, final_, {}};
    // What follows an instruction without operands is a comment, as in the
    // classic source layout.
    const std::string_view operand = row->shape == Shape::inherent ? std::string_view() : line.operand;
    const InstructionBytes bytes = EncodeInstruction(*row, operand, context);
    if (!context.firstUnknown.empty() && firstUnknown_.empty()) firstUnknown_ = context.firstUnknown;
    // Lets later sizing passes skip the encoding. An instruction whose form depends on a value is
    // encoded anew each time, since that value may still move.
    line.fixedLength = !context.sizeByValue;
    line.length = static_cast<std::uint8_t>(bytes.size());
    Place(line, bytes.view());
    return true;
  }

  static std::string UnknownMnemonic(const std::string& operation) {
    std::string message = "unknown mnemonic \"" + operation + "\"";
    if (assembler::FindForms(operation).count != 0) {
      message += ": this reads as the vorn notation; use --syntax vorn";
    }
    return message;
  }

  // Compared only in the final pass, when the counter is no longer provisional, and in 16 bits, as
  // the column holds no more.
  void CheckAddress(const Line& line) const {
    if (final_ && line.hasColumns && line.address != static_cast<std::uint16_t>(counter_)) {
      Fail("the address column says " + HexText(line.address) + ", the line is at " + HexText(counter_ & 0xFFFF));
    }
  }

  // Four digits of the low 16 bits; CheckColumn drops the first two to show a byte, so 3F goes
  // from "003F" to "3F".
  static std::string HexText(std::uint32_t value) {
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
    return text;
  }

  // The common way of bytes into the image; during sizing it just moves the counter. The limit is
  // tested before the writing, which keeps the indexes inside the arrays. After an ORG back to a
  // used address, later bytes replace earlier ones.
  void Place(const Line& line, std::span<const std::uint8_t> bytes) {
    if (final_ && line.hasColumns) CheckColumn(line, bytes);
    if (counter_ + bytes.size() > kCounterLimit) Fail("the location counter runs past " + HexText(kCounterLimit - 1));
    if (final_) {
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes_[counter_ + i] = bytes[i];
        placed_[counter_ + i] = true;
      }
      if (!bytes.empty()) assembled_.push_back({line.number, counter_, static_cast<std::uint32_t>(bytes.size())});
    }
    counter_ += static_cast<std::uint32_t>(bytes.size());
  }

  // The byte column of a longer line (a text, a fill) shows its first eight bytes.
  static void CheckColumn(const Line& line, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kColumnBytes = 8;
    std::string shown;
    for (const std::uint8_t b : bytes.first(std::min(bytes.size(), kColumnBytes))) shown += HexText(b).substr(2);
    if (shown != line.byteColumn) {
      Fail("the byte column says " + std::string(line.byteColumn) + ", the line assembles to " + shown);
    }
  }

  // Returns false for END alone, which stops the pass.
  bool Directive(Line& line, DirectiveKind kind) {
    switch (kind) {
      case DirectiveKind::equ:
      case DirectiveKind::set:
        if (line.label.empty()) Fail(NameKey(line.operation) + " needs a name in the label field");
        Define(line.label, Value(line.operand), kind == DirectiveKind::set);
        break;
      case DirectiveKind::org: {
        const std::int32_t value = KnownValue(line.operand);
        if (value < 0 || value > 0xFFFF) Fail("ORG " + std::to_string(value) + " is no address");
        counter_ = static_cast<std::uint32_t>(value);
        // ReadLine has already given this label the counter from before the ORG, so it must be
        // redefinable here. With the counter at 0, "START ORG $E000" is first 0 and then E000.
        if (!line.label.empty()) Define(line.label, value, true);
        break;
      }
      case DirectiveKind::fcb: DataLine(line, false); break;
      case DirectiveKind::fdb: DataLine(line, true); break;
      case DirectiveKind::fcc: TextLine(line); break;
      // RMB moves the counter without placing anything, so its cells stay unmarked and do not
      // extend the image at its end. ZMB below places real zero bytes.
      case DirectiveKind::rmb: Reserve(KnownValue(line.operand)); break;
      case DirectiveKind::zmb: Place(line, std::vector<std::uint8_t>(Count(KnownValue(line.operand)), 0)); break;
      case DirectiveKind::fill: Fill(line); break;
      // Without an operand the direct page goes back to 0; otherwise its low byte is kept and
      // handed to the encoding of the instructions that follow.
      case DirectiveKind::setdp: directPage_ = line.operand.empty() ? 0 : KnownValue(line.operand) & 0xFF; break;
      case DirectiveKind::end: return false;
      case DirectiveKind::ignored: break;
    }
    return true;
  }

  // Refuses a negative or huge count before a vector is made from it; -1 as a size would otherwise
  // become an enormous number.
  static std::size_t Count(std::int32_t value) {
    if (value < 0 || static_cast<std::uint32_t>(value) > kCounterLimit) Fail("bad count " + std::to_string(value));
    return static_cast<std::size_t>(value);
  }

  void Reserve(std::int32_t count) {
    counter_ += static_cast<std::uint32_t>(Count(count));
    if (counter_ > kCounterLimit) Fail("the location counter runs past " + HexText(kCounterLimit - 1));
  }

  void Fill(const Line& line) {
    const std::vector<std::string_view> items = Items(line.operand);
    if (items.size() != 2) Fail("FILL takes a value and a count: FILL value,count");
    // The value may name something defined further down, as it does not affect the length; the
    // count does, so it must be known already.
    const std::int32_t value = Value(items[0]);
    Place(line, std::vector<std::uint8_t>(Count(KnownValue(items[1])), static_cast<std::uint8_t>(value)));
  }

  // "$" and two hexadecimal digits, the items vorn writes, read at once; -1
  // for any other item.
  static std::int32_t PlainHexByte(std::string_view item) {
    if (item.size() != 3 || item[0] != '$') return -1;
    const int high = HexDigitValue(item[1]);
    const int low = HexDigitValue(item[2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
  }
  static int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  void DataLine(Line& line, bool words) {
    std::vector<std::uint8_t>& bytes = data_;
    bytes.clear();
    if (line.operand.empty()) Fail(NameKey(line.operation) + " needs at least one value");
    std::string_view rest = line.operand;
    while (true) {
      const std::size_t comma = NextComma(rest);
      const std::string_view item = rest.substr(0, comma);
      const std::int32_t plain = words ? -1 : PlainHexByte(item);
      const std::int32_t value = plain >= 0 ? plain : Value(item);
      // The range covers signed and unsigned readings: -128 to 255 for a byte, -32768 to 65535 for
      // a word. It waits for the final pass, because values before that may be provisional.
      if (final_ && (value < (words ? -0x8000 : -128) || value > (words ? 0xFFFF : 0xFF))) {
        Fail("value " + std::to_string(value) + (words ? " does not fit in 16 bits" : " does not fit in a byte"));
      }
      // The high byte goes first, as the 6809 stores words: $1234 gives 12 34, and -2 gives FF FE.
      if (words) bytes.push_back(static_cast<std::uint8_t>(value >> 8));
      bytes.push_back(static_cast<std::uint8_t>(value));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    Place(line, bytes);
    KeepLength(line, bytes.size());
  }

  // A data line's length depends on no value: the passes before the last
  // move the counter past it.
  static void KeepLength(Line& line, std::size_t length) {
    // The length is held in one byte, where 300 would become 44 and misplace all that follows.
    // Longer lines are left unmarked and read in full on each pass.
    if (length > 0xFF) return;
    line.fixedLength = true;
    line.length = static_cast<std::uint8_t>(length);
  }

  // The first character, whatever it is, serves as the delimiter. "/AB/" closes at index 3 and
  // gives the two bytes of AB; "//" is allowed and places nothing.
  void TextLine(Line& line) {
    const std::string_view operand = line.operand;
    if (operand.size() < 2 || operand.find(operand.front(), 1) == std::string_view::npos) {
      Fail("FCC needs its text between two equal delimiters: FCC /text/");
    }
    const std::size_t close = operand.find(operand.front(), 1);
    // OperandField keeps what directly follows the closing delimiter, so "/AB/x" gets here whole
    // and is refused.
    if (close + 1 != operand.size())
      Fail("unexpected \"" + std::string(operand.substr(close + 1)) + "\" after the text");
    const std::string_view text = operand.substr(1, close - 1);
    Place(line, std::vector<std::uint8_t>(text.begin(), text.end()));
    KeepLength(line, text.size());
  }

  // Cuts the image to the span from the lowest to the highest placed byte. Bytes at 1000 to 1002
  // and at 1010 give origin 1000 and 17 bytes, of which 4 are marked as placed and the gap is
  // zero. If nothing was placed, the lines are returned with the other fields as they were made.
  AssembledImage Finish() const {
    AssembledImage image;
    std::uint32_t low = kCounterLimit;
    std::uint32_t high = 0;
    for (std::uint32_t i = 0; i < kCounterLimit; ++i) {
      if (!placed_[i]) continue;
      low = std::min(low, i);
      high = i;
    }
    image.lines = assembled_;
    if (low == kCounterLimit) return image;
    image.origin = low;
    image.bytes.assign(bytes_.begin() + low, bytes_.begin() + high + 1);
    image.placed.assign(placed_.begin() + low, placed_.begin() + high + 1);
    return image;
  }

  std::string_view fileName_;
  std::vector<Line> lines_;
  // Never cleared between passes: a reference to a label further down is resolved by the value the
  // pass before left here.
  NameTable names_;
  int pass_ = 0;
  std::uint32_t counter_ = 0;
  int directPage_ = 0;
  bool originSet_ = false;
  bool final_ = false;
  bool changed_ = false;
  std::string_view firstUnknown_;
  std::vector<std::uint8_t> bytes_;
  std::vector<bool> placed_;
  std::vector<AssembledLine> assembled_;
  std::vector<std::uint8_t> data_;  // the bytes of a data line, kept from line to line
};

}  // namespace

// The assembly keeps views of both arguments, but lives only for this call. Faults in the source
// come out as AssemblyError.
AssembledImage AssembleMotorola(std::string_view text, std::string_view fileName) {
  return MotorolaAssembly(text, fileName).Run();
}

// Aliases such as BLO and the directives that are read but ignored, such as TTL, count as well.
bool IsMotorolaOperation(std::string_view word) {
  const std::string key = NameKey(word);
  return FindRow(key) != nullptr || FindDirective(key) != nullptr;
}

}  // namespace vorndis::motorola
