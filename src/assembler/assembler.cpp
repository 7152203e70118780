// The two passes. Pass 1 reads every line once: it defines the labels and
// names, moves the location counter, places the data lines it can and keeps
// each instruction read and sized. Pass 2 encodes the kept instructions,
// now that every name is known, and places them.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "assembler/directives.h"
#include "assembler/encoder.h"
#include "assembler/image_builder.h"
#include "assembler/short_line.h"
#include "assembler/text_quirks.h"
#include "assembler/unsure_lengths.h"
#include "vorndis/assembler.h"

namespace vorndis {

AssemblyError::AssemblyError(std::string_view fileName, std::uint32_t lineNumber, std::string_view message)
    : std::runtime_error(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + std::string(message)),
      lineNumber_(lineNumber),
      message_(message) {}

namespace assembler {
namespace {

constexpr int kDefaultBase = 10;

// What pass 2 does with a line that places bytes.
enum class Placing : std::uint8_t {
  instruction,  // encodes its record in instructions_
  knownData,    // places the bytes pass 1 made of a data line, in the pool
  knownCode,    // an instruction of up to three bytes that pass 1 knew: they stand in its index
  laterCode,    // an instruction that pass 1 encoded but for one value: its record in laterCode_
  laterData,    // reads again a data line that names something defined further on
};

// A line that places bytes, read in pass 1 and placed in pass 2, is an
// AssembledLine (its number, counter and the bytes it places: an
// instruction's length, or fewer when the image ends inside it), which
// the image takes at the end, and this. Both are small, as there is one
// for most lines of the text: what else a line needs stands in records of
// its kind.
struct PlacingLine {
  std::uint32_t index;  // its record: in instructions_, laterCode_, pool_ (the first byte) or laterData_; or its bytes
  Placing kind;
  bool hasColumns;  // a listing line: its byte column is the next in columns_
  bool IsData() const { return kind == Placing::knownData || kind == Placing::laterData; }
};

// The PlacingLines of a text, each in one 32-bit word: the kind, the
// column flag and the index above them, below kIndexLimit (the pool's size
// is checked; the text's size bounds the number of lines). There is one
// for most lines of a text, so that 4 bytes less for each is a tenth of
// the assembler's memory.
class PlacingLines {
 public:
  static constexpr std::uint32_t kIndexLimit = 1U << 28;
  static constexpr std::size_t kCodeBytes = 3;  // the bytes of a knownCode line its index holds

  void reserve(std::size_t count) { words_.reserve(count); }
  std::size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  PlacingLine operator[](std::size_t i) const {
    const std::uint32_t word = words_[i];
    return PlacingLine{word >> kIndexShift, static_cast<Placing>(word & kKindMask), (word & kColumns) != 0};
  }
  PlacingLine back() const { return (*this)[size() - 1]; }
  void push_back(const PlacingLine& line) {
    words_.push_back(line.index << kIndexShift | static_cast<std::uint32_t>(line.kind) |
                     (line.hasColumns ? kColumns : 0));
  }

 private:
  static constexpr std::uint32_t kKindMask = 7;
  static constexpr std::uint32_t kColumns = 8;
  static constexpr unsigned kIndexShift = 4;
  std::vector<std::uint32_t> words_;
};

// A data line read again in pass 2.
struct LaterData {
  Directive directive;
  int base;
  std::string_view operands;
};

// NAME = OTHER where OTHER is defined further on.
struct PendingDefinition {
  std::uint32_t lineNumber;
  std::uint32_t symbol;
  Term other;
};

// The byte column of a data line shows its bytes, or the first eight of a
// longer line (a text or a fill), as a listing of vorn lays it out.
constexpr std::size_t kShownDataBytes = 8;
bool ColumnShowsData(std::span<const std::uint8_t> bytes, const std::vector<std::uint8_t>& column) {
  if (bytes.size() > kShownDataBytes && column.size() == kShownDataBytes) bytes = bytes.first(kShownDataBytes);
  return std::equal(bytes.begin(), bytes.end(), column.begin(), column.end());
}

void ReadColumnBytes(std::string_view column, std::vector<std::uint8_t>& out) {
  if (column.size() % 2 != 0) Fail("the byte column has an odd number of digits");
  out.clear();
  for (std::size_t i = 0; i < column.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(DigitValue(column[i]) * 16 + DigitValue(column[i + 1])));
  }
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}

class Assembly {
 public:
  // About one line in 13 characters of text and a name in 3 lines, in the
  // outputs of vorndis.
  Assembly(std::string_view text, std::string_view fileName)
      : textSize_(text.size()), fileName_(fileName), values_(text.size() / 32) {
    // The lines are read where they are, but for those that end in the
    // last kReadAhead bytes: they are copied, with an LF after a last line
    // that has none and kReadAhead zero bytes after that.
    const std::size_t lastEnd =
        text.size() > kReadAhead ? text.rfind('\n', text.size() - kReadAhead - 1) : std::string_view::npos;
    const std::size_t bodySize = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
    body_ = text.substr(0, bodySize);
    tail_.append(text.substr(bodySize));
    if (!tail_.empty() && tail_.back() != '\n') tail_.push_back('\n');
    tailLines_ = tail_.size();
    tail_.append(kReadAhead, '\0');
    lines_.reserve(text.size() / 16);
    placing_.reserve(text.size() / 16);
    instructions_.reserve(text.size() / 16);
    laterCode_.reserve(text.size() / 16);
  }

  AssembledImage Run() {
    try {
      // A line that places bytes takes four characters at least ("NOP" and
      // its LF), so that a text below this size has fewer such lines than
      // an index of PlacingLines holds.
      if (textSize_ >= std::size_t{4} * PlacingLines::kIndexLimit) Fail("the text is larger than 16'3FFFFFFF bytes");
      FirstPass();
      ResolveDefinitions();
      SettleUnsureLengths();
      NoteCutOffBranch();
      ReserveImage();
      SecondPass();
      // The lines that placed no bytes (.FILL.8 0, an empty string) are not the image's.
      if (emptyLines_ != 0) std::erase_if(lines_, [](const AssembledLine& line) { return line.byteCount == 0; });
      return image_.Finish(firstLocation_, std::move(lines_));
    } catch (const LineFault& fault) {
      throw AssemblyError(fileName_, lineNumber_, fault.message);
    }
  }

 private:
  void FirstPass() {
    if (ReadLines(body_.data(), body_.data() + body_.size())) ReadLines(tail_.data(), tail_.data() + tailLines_);
  }

  // Lines that each end with an LF; false after .END. Flattened, as are
  // the other loops over lines and the steps they call in other files:
  // every call in it is inlined, since for a line the calls of its many
  // small steps (saved registers, arguments) cost more than the steps.
  // Flattening only the two passes' loops costs 3.4 M instructions more
  // on 64 KB of text (13 %): the steps in other files (the short reading,
  // the operands, the early encoding) are flattened on their own, as this
  // cannot inline across files.
  [[gnu::flatten]] bool ReadLines(const char* cursor, const char* end) {
    while (cursor < end) {
      ++lineNumber_;
      if (ReadShortInstruction(cursor)) continue;
      SplitLine(cursor, reading_, line_);
      if (!ReadLine(line_)) return false;
    }
    return true;
  }

  // The line most lines are, TAB and an instruction, read without the
  // rest of a SourceLine; false for any other line.
  bool ReadShortInstruction(const char*& cursor) {
    if (!MayBeShortInstruction(cursor)) return false;
    if (!SplitShortInstruction(cursor, shortStatement_, reading_)) return false;
    ReadInstruction(shortStatement_, false, {});
    return true;
  }

  // False after .END.
  bool ReadLine(SourceLine& line) {
    if (!line.label.empty()) {
      if (const std::uint32_t shortBy = marks_.AtLabel(line.label, Address(), placing_.size())) Advance(shortBy);
      values_.Define(values_.Enter(line.label, KeyOfNameInLine(line.label)), Address(), lineNumber_);
    }
    if (line.hasColumns && line.statement.mnemonic.empty()) Fail("a line that places no bytes has a byte column");
    if (!line.definedName.empty()) {
      Definition(line);
      return true;
    }
    if (line.statement.mnemonic.empty()) return true;
    if (line.hasColumns && line.address != Address()) {
      Fail("the address column says " + NumberText(line.address) + ", the line is at " + NumberText(Address()));
    }
    if (line.statement.mnemonic.front() == '.') return ReadDirective(line);
    ReadInstruction(line.statement, line.hasColumns, line.byteColumn);
    return true;
  }

  std::uint16_t Address() const { return static_cast<std::uint16_t>(counter_); }

  void Advance(std::uint32_t count) {
    counter_ += count;
    if (counter_ >= kCounterLimit) Fail("the location counter runs past " + NumberText(kCounterLimit - 1));
  }

  void Definition(const SourceLine& line) {
    Scanner in(line.statement.operands, &values_);
    const Term term = in.ReadTerm(base_);
    if (!in.AtEnd()) Fail("unexpected " + Shown(in.Rest()) + " after the value");
    const std::uint32_t symbol = values_.Enter(line.definedName, KeyOfNameInLine(line.definedName));
    if (!values_.IsKnown(term)) {
      definitions_.push_back(PendingDefinition{lineNumber_, symbol, term});
      return;
    }
    values_.Define(symbol, DefinedValue(values_.Value(term)), lineNumber_);
  }

  static std::uint16_t DefinedValue(std::int32_t value) { return FittingWord(value); }

  // Definitions by names defined further on, each as soon as its name is:
  // the definitions waiting for a name are listed by it, so that a chain
  // of any length resolves in one walk.
  void ResolveDefinitions() {
    if (definitions_.empty()) return;
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::vector<std::uint32_t> firstWaiting(values_.Count(), kNone);  // by the name waited for
    std::vector<std::uint32_t> nextWaiting(definitions_.size(), kNone);
    std::vector<std::uint32_t> ready;
    for (std::uint32_t i = static_cast<std::uint32_t>(definitions_.size()); i-- > 0;) {
      const std::uint32_t other = definitions_[i].other.symbol;
      if (values_.IsDefined(other)) {
        ready.push_back(i);
      } else {
        nextWaiting[i] = firstWaiting[other];
        firstWaiting[other] = i;
      }
    }
    std::reverse(ready.begin(), ready.end());
    std::vector<bool> resolved(definitions_.size(), false);
    for (std::size_t next = 0; next < ready.size(); ++next) {
      const PendingDefinition& definition = definitions_[ready[next]];
      lineNumber_ = definition.lineNumber;
      values_.Define(definition.symbol, DefinedValue(values_.Value(definition.other)), lineNumber_);
      resolved[ready[next]] = true;
      for (std::uint32_t w = firstWaiting[definition.symbol]; w != kNone; w = nextWaiting[w]) ready.push_back(w);
      firstWaiting[definition.symbol] = kNone;
    }
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
      if (!resolved[i]) FailUnresolved(i);
    }
  }

  // The definition at `first` waits for a name that nothing defines, or
  // for itself through others: follow the names it waits for to tell.
  [[noreturn]] void FailUnresolved(std::size_t first) {
    std::vector<std::uint32_t> definer(values_.Count(), 0xFFFFFFFF);  // the first pending definition of a name
    for (std::size_t i = definitions_.size(); i-- > 0;) {
      definer[definitions_[i].symbol] = static_cast<std::uint32_t>(i);
    }
    std::vector<std::uint32_t> walk;  // definitions, in the order followed
    std::vector<bool> seen(definitions_.size(), false);
    std::uint32_t at = static_cast<std::uint32_t>(first);
    while (!seen[at]) {
      seen[at] = true;
      walk.push_back(at);
      const std::uint32_t other = definitions_[at].other.symbol;
      if (definer[other] == 0xFFFFFFFF) {
        lineNumber_ = definitions_[at].lineNumber;
        Fail("undefined name " + std::string(values_.Name(other)));
      }
      at = definer[other];
    }
    // The cycle: from where the walk came back, in the order of the text.
    const auto start = std::find(walk.begin(), walk.end(), at);
    lineNumber_ = definitions_[*std::min_element(start, walk.end())].lineNumber;
    std::string names;
    for (auto it = start; it != walk.end(); ++it) names.append(values_.Name(definitions_[*it].symbol)).append(" = ");
    names.append(values_.Name(definitions_[at].symbol));
    Fail("the definitions form a cycle: " + names);
  }

  std::uint32_t KnownCount(const SourceLine& line) {
    const std::int32_t count = KnownValue(line.statement.operands, base_, values_);
    if (count < 0 || count > 0xFFFF)
      Fail("the count " + NumberText(static_cast<std::uint32_t>(count)) + " is not 0 to 16'FFFF");
    return static_cast<std::uint32_t>(count);
  }

  bool ReadDirective(const SourceLine& line) {
    const Directive directive = FindDirective(line.statement.mnemonic);
    if (directive == Directive::unknown) Fail("unknown directive " + Shown(line.statement.mnemonic));
    if (!line.statement.condition.empty())
      Fail("unknown directive " + Shown(line.statement.mnemonic) + " with " + Shown(line.statement.condition));
    if (line.hasColumns && !PlacesBytes(directive)) Fail("a line that places no bytes has a byte column");
    switch (directive) {
      case Directive::processor:
        if (line.statement.operands != "M6809")
          Fail("the processor " + Shown(line.statement.operands) + " is not M6809");
        break;
      case Directive::base: {
        const std::int32_t base = KnownValue(line.statement.operands, base_, values_);
        if (base < 2 || base > 16) Fail(".BASE takes a base of 2 to 16");
        base_ = base;
        break;
      }
      case Directive::location: {
        const std::int32_t location = KnownValue(line.statement.operands, base_, values_);
        if (location < 0 || location > 0xFFFF) Fail(".LOC takes an address of 0 to 16'FFFF");
        counter_ = static_cast<std::uint32_t>(location);
        marks_.AtLocation(Address());
        if (!located_) firstLocation_ = counter_;
        located_ = true;
        break;
      }
      case Directive::reserve8: Advance(KnownCount(line)); break;
      case Directive::reserve16: Advance(2 * KnownCount(line)); break;
      case Directive::end: return false;
      case Directive::bytes:
      case Directive::words:
      case Directive::fill:
      case Directive::text: ReadData(line, directive); break;
      default: break;
    }
    return true;
  }

  void ReadData(const SourceLine& line, Directive directive) {
    TermValues values(values_, false);
    DataBytes(directive, line.statement.operands, base_, values, bytes_);
    const auto present = static_cast<std::uint32_t>(bytes_.size());
    if (present == 0) ++emptyLines_;
    lines_.push_back(AssembledLine{lineNumber_, counter_, present});
    PlacingLine placing{};
    placing.hasColumns = line.hasColumns;
    if (line.hasColumns) columns_.push_back(line.byteColumn);
    if (values.missing()) {
      placing.kind = Placing::laterData;
      placing.index = static_cast<std::uint32_t>(laterData_.size());
      laterData_.push_back(LaterData{directive, base_, line.statement.operands});
    } else {
      placing.kind = Placing::knownData;
      // Lines of data placed over each other many times could fill the pool beyond what an index holds.
      if (pool_.size() >= PlacingLines::kIndexLimit) Fail("the data lines place more than 16'FFFFFFF bytes");
      placing.index = static_cast<std::uint32_t>(pool_.size());
      pool_.insert(pool_.end(), bytes_.begin(), bytes_.end());
    }
    placing_.push_back(placing);
    Advance(present);
  }

  // A listing's line has its columns: `byteColumn` then shows the bytes.
  void ReadInstruction(StatementText& statement, bool hasColumns, std::string_view byteColumn) {
    const FormList forms = statement.forms.count != 0 ? statement.forms : FindForms(statement.mnemonic);
    if (forms.count == 0) Fail("unknown mnemonic " + Shown(statement.mnemonic));
    // The condition is checked before the operands are read, as a faulty
    // line shows the first of its faults.
    const bool hasCondition = !statement.condition.empty();
    const std::uint8_t condition = hasCondition ? ConditionCode(statement.condition) : 0;
    if (!statement.operandsRead) ReadOperands(statement);
    InstructionLine& instruction = statement.instruction;
    if (hasCondition) instruction.condition = condition;
    NoteTargetComment(statement.comment, instruction.first);
    if (!ChooseFirstForm(instruction, forms, formChoices_)) {
      std::string message = "no form of ";
      message.append(statement.mnemonic);
      if (hasCondition) message.append(",").append(statement.condition);
      message.append(" takes ").append(statement.operands.empty() ? std::string("no operand")
                                                                  : Shown(statement.operands));
      Fail(message);
    }
    const std::uint32_t present = hasColumns ? static_cast<std::uint32_t>(byteColumn.size() / 2) : instruction.length;
    lines_.push_back(AssembledLine{lineNumber_, counter_, present});
    if (hasColumns) {
      columns_.push_back(byteColumn);
      Keep(instruction, true);
    } else if (LongerFormOf(instruction) >= 0) {
      marks_.NoteUnsure(placing_.size());
      Keep(instruction, false);
    } else if (instruction.first.distance || instruction.second.distance || !EncodeNow(instruction)) {
      Keep(instruction, false);
    }
    Advance(present);
  }

  // The record of an instruction that pass 2 encodes.
  void Keep(const InstructionLine& instruction, bool hasColumns) {
    placing_.push_back(PlacingLine{static_cast<std::uint32_t>(instructions_.size()), Placing::instruction, hasColumns});
    instructions_.push_back(instruction);
  }

  // The instruction just read, of a length the text leaves in no doubt
  // and with no distance from its own address, encoded now but for a value
  // that waits for a name or depends on where the line ends up: its bytes
  // go into its index (up to four, when nothing waits) or into a LaterCode,
  // and no record is kept. A fault is left to pass 2 (false: the record is
  // kept), which reports the faults in the order of the lines.
  bool EncodeNow(const InstructionLine& instruction) {
    const AssembledLine& line = lines_.back();
    try {
      EncodeEarly(instruction, line.counter, line.byteCount, values_, early_);
      if (early_.field == LaterField::none && line.byteCount <= PlacingLines::kCodeBytes) {
        const auto bytes = static_cast<std::uint32_t>(early_.bytes[0] | early_.bytes[1] << 8 | early_.bytes[2] << 16);
        placing_.push_back(PlacingLine{bytes, Placing::knownCode, false});
      } else {
        placing_.push_back(PlacingLine{static_cast<std::uint32_t>(laterCode_.size()), Placing::laterCode, false});
        laterCode_.push_back(early_);
      }
      return true;
    } catch (const LineFault&) {
      return false;  // encoded again in pass 2
    }
  }

  // The operands of a line the short reading did not take, into its record.
  void ReadOperands(StatementText& statement) {
    const std::string_view operands = statement.operands;
    InstructionLine& instruction = statement.instruction;
    instruction = InstructionLine{};
    const std::size_t comma = FindShort(operands, ',');
    ParseOperand(operands.substr(0, comma), base_, values_, instruction.first);
    if (comma != std::string_view::npos) ParseOperand(operands.substr(comma + 1), base_, values_, instruction.second);
  }

  void SettleUnsureLengths() {
    if (marks_.Stretches().empty()) return;
    const std::vector<bool> targets = AddressMarkedLabels(values_);
    for (const UnsureStretch& stretch : marks_.Stretches()) {
      std::vector<bool> unsure(stretch.end - stretch.first, false);
      for (const std::size_t i : stretch.unsure) unsure[i - stretch.first] = true;
      const auto fits = [&](std::size_t i, std::uint32_t shift, bool longer) {
        return LineFits(stretch.first + i, shift, longer, stretch.labelBefore, targets);
      };
      std::vector<bool> longer = ChooseLongerForms(unsure, stretch.count, fits);
      if (longer.empty()) {
        // Nothing fits: the last ones.
        longer.assign(unsure.size(), false);
        for (std::size_t k = stretch.unsure.size() - stretch.count; k < stretch.unsure.size(); ++k) {
          longer[stretch.unsure[k] - stretch.first] = true;
        }
      }
      Lengthen(stretch, longer);
    }
  }

  // A line moved by `shift`: on no label's address but that of the label
  // before it (a line there would have had its label line), and its
  // relative targets in reach.
  bool LineFits(std::size_t i, std::uint32_t shift, bool longer, std::uint16_t labelBefore,
                const std::vector<bool>& targets) const {
    const PlacingLine line = placing_[i];
    const std::uint32_t counter = lines_[i].counter + shift;
    const auto address = static_cast<std::uint16_t>(counter);
    if (line.IsData()) return true;
    if (address != labelBefore && targets[address]) return false;
    if (line.kind == Placing::laterCode) {
      return LaterInReach(laterCode_[line.index], counter, lines_[i].byteCount, values_);
    }
    if (line.kind != Placing::instruction) return true;  // its bytes do not depend on its address
    InstructionLine trial = instructions_[line.index];
    if (longer) ChooseForm(trial, static_cast<std::uint8_t>(LongerFormOf(trial)));
    return RelativeTargetsInReach(trial, counter, trial.length, values_);
  }

  // Gives the chosen lines their longer form and moves the lines behind
  // them, up to the label.
  void Lengthen(const UnsureStretch& stretch, const std::vector<bool>& longer) {
    std::uint32_t shift = 0;
    for (std::size_t i = stretch.first; i < stretch.end; ++i) {
      AssembledLine& line = lines_[i];
      line.counter += shift;
      if (longer[i - stretch.first]) {
        InstructionLine& instruction = instructions_[placing_[i].index];
        ChooseForm(instruction, static_cast<std::uint8_t>(LongerFormOf(instruction)));
        line.byteCount = instruction.length;
        ++shift;
      }
    }
  }

  // A one-pass text's last line, a branch, may stand for fewer bytes than
  // its length (PresentOfLastBranch).
  void NoteCutOffBranch() {
    if (placing_.empty()) return;
    const PlacingLine last = placing_.back();
    if (last.kind != Placing::instruction || last.hasColumns) return;
    AssembledLine& line = lines_.back();
    line.byteCount = std::min(line.byteCount, PresentOfLastBranch(instructions_[last.index], line.counter, values_));
  }

  // The counters the lines place bytes at, known after pass 1.
  void ReserveImage() {
    std::uint32_t lowest = kCounterLimit;
    std::uint32_t highest = 0;
    for (const AssembledLine& line : lines_) {
      if (line.byteCount == 0) continue;
      lowest = std::min(lowest, line.counter);
      highest = std::max(highest, line.counter + line.byteCount);
    }
    if (lowest < highest) image_.Reserve(lowest, highest);
  }

  // Flattened: see ReadLines.
  [[gnu::flatten]] void SecondPass() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const AssembledLine& line = lines_[i];
      lineNumber_ = line.lineNumber;
      const PlacingLine placing = placing_[i];
      if (placing.kind == Placing::instruction) {
        PlaceInstruction(line, placing);
      } else if (placing.kind == Placing::laterCode) {
        PlaceLaterCode(line, laterCode_[placing.index]);
      } else if (placing.kind == Placing::knownCode) {
        const std::uint8_t bytes[PlacingLines::kCodeBytes] = {static_cast<std::uint8_t>(placing.index),
                                                              static_cast<std::uint8_t>(placing.index >> 8),
                                                              static_cast<std::uint8_t>(placing.index >> 16)};
        image_.Place(lineNumber_, line.counter, std::span(bytes, line.byteCount));
      } else {
        PlaceData(line, placing);
      }
    }
  }

  void PlaceInstruction(const AssembledLine& line, const PlacingLine& placing) {
    const InstructionLine& instruction = instructions_[placing.index];
    if (!placing.hasColumns) {
      const Encoding encoding = Encode(instruction, line.counter, line.byteCount, values_);
      image_.Place(lineNumber_, line.counter, std::span(encoding.bytes.data(), line.byteCount));
      return;
    }
    const std::string_view byteColumn = columns_[nextColumn_++];
    ReadColumnBytes(byteColumn, column_);
    if (!ShownByAForm(line, instruction)) {
      // The canonical form's encoding, or its fault (a target out of reach).
      const Encoding encoding = Encode(instruction, line.counter, line.byteCount, values_);
      Fail("the byte column " + std::string(byteColumn) +
           " is not what the line assembles to: " + HexBytes(std::span(encoding.bytes.data(), encoding.length)));
    }
    image_.Place(lineNumber_, line.counter, column_);
  }

  void PlaceLaterCode(const AssembledLine& line, const EarlyEncoding& code) {
    std::array<std::uint8_t, kMaxInstructionBytes> bytes = code.bytes;
    FinishLater(code, line.counter, line.byteCount, values_, bytes.data());
    image_.Place(lineNumber_, line.counter, std::span(bytes.data(), line.byteCount));
  }

  void PlaceData(const AssembledLine& line, const PlacingLine& placing) {
    std::span<const std::uint8_t> bytes(pool_.data() + placing.index, line.byteCount);
    if (placing.kind == Placing::laterData) {
      const LaterData& data = laterData_[placing.index];
      TermValues values(values_, true);
      DataBytes(data.directive, data.operands, data.base, values, bytes_);
      bytes = bytes_;
    }
    if (placing.hasColumns) {
      const std::string_view byteColumn = columns_[nextColumn_++];
      ReadColumnBytes(byteColumn, column_);
      if (!ColumnShowsData(bytes, column_)) {
        Fail("the byte column " + std::string(byteColumn) + " is not what the line assembles to: " + HexBytes(bytes));
      }
    }
    image_.Place(lineNumber_, line.counter, bytes);
  }

  // A listing shows which of the encodings that the text stands for the
  // image held (a JMP instead of a BRA): any form of the mnemonic that takes
  // the operands and reaches their targets will do, the line's own first.
  // The column decides before the reach: a JMP through the program counter
  // reaches one byte further than the branch.
  bool ShownByAForm(const AssembledLine& line, const InstructionLine& own) {
    if (ShownInForm(line, own)) return true;
    InstructionLine other = own;
    for (const std::uint8_t row : FindForms(kInstructionForms[own.form].mnemonic)) {
      if (row == own.form || !FormTakes(kInstructionForms[row], own)) continue;
      ChooseForm(other, row);
      if (ShownInForm(line, other)) return true;
    }
    return false;
  }

  bool ShownInForm(const AssembledLine& line, const InstructionLine& instruction) {
    return RelativeTargetsInReach(instruction, line.counter, line.byteCount, values_) &&
           ShowsEncoding(Encode(instruction, line.counter, line.byteCount, values_), column_);
  }

  // The text up to the last LF before its last kReadAhead bytes, and a copy
  // of what follows that, so that every line ends with an LF and has room
  // after it; the views of pass 1 point into them.
  std::string_view body_;
  std::string tail_;
  std::size_t tailLines_ = 0;  // the bytes of tail_ before the room
  std::size_t textSize_;
  std::string_view fileName_;
  std::uint32_t lineNumber_ = 0;
  std::uint32_t counter_ = 0;
  std::uint32_t firstLocation_ = 0;
  bool located_ = false;
  int base_ = kDefaultBase;
  SymbolValues values_;
  std::vector<AssembledLine> lines_;  // the lines that place bytes (some may place none), in order
  PlacingLines placing_;              // and what pass 2 does with each
  std::size_t emptyLines_ = 0;        // data lines that place no bytes
  ImageBuilder image_{lines_};
  std::vector<InstructionLine> instructions_;  // those of the lines that encode in pass 2, in order
  std::vector<EarlyEncoding> laterCode_;       // the instructions pass 1 encoded but for one value
  EarlyEncoding early_;                        // the one being made
  FormChoices formChoices_;
  const OperandReading reading_{base_, values_};
  StatementText shortStatement_;    // the record of each line ReadShortInstruction reads
  SourceLine line_;                 // and of each other line
  std::vector<std::uint8_t> pool_;  // the bytes of the lines pass 1 could make
  std::vector<LaterData> laterData_;
  std::vector<std::string_view> columns_;  // the byte columns of a listing's lines, in order
  std::size_t nextColumn_ = 0;             // pass 2's next one
  UnsureLengthMarks marks_;                // the lines of placing_ whose length the text leaves open
  std::vector<PendingDefinition> definitions_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> column_;
};

}  // namespace
}  // namespace assembler

AssembledImage Assemble(std::string_view text, std::string_view fileName) {
  return assembler::Assembly(text, fileName).Run();
}

}  // namespace vorndis
