// The two passes. Pass 1 reads every line once: it defines the labels and
// names, moves the location counter, places the data lines it can and keeps
// each instruction read and sized. Pass 2 encodes the kept instructions,
// now that every name is known, and places them.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "assembler/directives.h"
#include "assembler/encoder.h"
#include "assembler/image_builder.h"
#include "assembler/short_line.h"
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
  knownCode,    // an instruction of up to four bytes that pass 1 knew: they stand in its index
  laterData,    // reads again a data line that names something defined further on
};

// A line that places bytes, read in pass 1 and placed in pass 2, is an
// AssembledLine (its number, counter and the bytes it places: an
// instruction's length, or fewer when the image ends inside it), which
// the image takes at the end, and this. Both are small, as there is one
// for most lines of the text: what else a line needs stands in records of
// its kind.
struct PlacingLine {
  std::uint32_t index;  // its record: in instructions_, pool_ (the first byte) or laterData_; or its bytes
  Placing kind;
  bool hasColumns;  // a listing line: its byte column is the next in columns_
  bool IsData() const { return kind == Placing::knownData || kind == Placing::laterData; }
};

// A data line read again in pass 2.
struct LaterData {
  Directive directive;
  int base;
  std::string_view operands;
};

// Lines of unsure length before a label that lies further on than the
// short forms reach: `count` of them take the longer form, decided when
// every name is known.
struct UnsureStretch {
  std::size_t first;                // in placing_: the first unsure line
  std::size_t end;                  // just after the last line before the label
  std::vector<std::size_t> unsure;  // in placing_
  std::uint32_t count;
  std::uint16_t labelBefore;  // the address of the label or .LOC before them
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

bool IsBranchForm(const InstructionForm& form) {
  return form.first == Pattern::branch8 || form.first == Pattern::branch16;
}

class Assembly {
 public:
  // About one line in 13 characters of text and a name in 3 lines, in the
  // outputs of vorndis.
  Assembly(std::string_view text, std::string_view fileName) : fileName_(fileName), values_(text.size() / 32) {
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
  }

  AssembledImage Run() {
    try {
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
  bool ReadLine(const SourceLine& line) {
    if (!line.label.empty()) {
      KeepAddressMark(line.label);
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
        unsureLengths_.clear();
        stretchStart_ = Address();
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
    PlacingLine& placing = placing_.emplace_back();
    placing.hasColumns = line.hasColumns;
    if (line.hasColumns) columns_.push_back(line.byteColumn);
    if (values.missing()) {
      placing.kind = Placing::laterData;
      placing.index = static_cast<std::uint32_t>(laterData_.size());
      laterData_.push_back(LaterData{directive, base_, line.statement.operands});
    } else {
      placing.kind = Placing::knownData;
      placing.index = static_cast<std::uint32_t>(pool_.size());
      pool_.insert(pool_.end(), bytes_.begin(), bytes_.end());
    }
    Advance(present);
  }

  // A listing's line has its columns: `byteColumn` then shows the bytes.
  void ReadInstruction(const StatementText& statement, bool hasColumns, std::string_view byteColumn) {
    const FormList forms = statement.forms.count != 0 ? statement.forms : FindForms(statement.mnemonic);
    if (forms.count == 0) Fail("unknown mnemonic " + Shown(statement.mnemonic));
    // The condition is checked before the operands are read, as a faulty
    // line shows the first of its faults.
    const bool hasCondition = !statement.condition.empty();
    const std::uint8_t condition = hasCondition ? ConditionCode(statement.condition) : 0;
    if (!statement.operandsRead) ReadOperands(statement.operands);
    InstructionLine& instruction = instructions_.back();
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
    PlacingLine& placing = placing_.emplace_back();
    placing.kind = Placing::instruction;
    placing.index = static_cast<std::uint32_t>(instructions_.size() - 1);
    placing.hasColumns = hasColumns;
    if (hasColumns) {
      columns_.push_back(byteColumn);
    } else if (LongerFormOf(instruction) >= 0) {
      unsureLengths_.push_back(placing_.size() - 1);
    } else if (present <= sizeof placing.index && KnownWherever(instruction)) {
      EncodeNow(placing);
    }
    Advance(present);
  }

  // Whether the line's bytes are known now and do not depend on where it
  // stands (no relative operand): every name it uses is defined already.
  bool KnownWherever(const InstructionLine& instruction) const {
    return KnownWherever(instruction.first) && KnownWherever(instruction.second);
  }
  bool KnownWherever(const Operand& operand) const {
    return operand.offset != IndexOffset::relative8 && operand.offset != IndexOffset::relative16 &&
           operand.kind != OperandNotation::relative && values_.IsKnown(operand.term);
  }

  // The bytes of the instruction just read go into its index, and its
  // record is given up: there is one less to keep. A fault is left to pass
  // 2, which reports the faults in the order of the lines.
  void EncodeNow(PlacingLine& placing) {
    const AssembledLine& line = lines_.back();
    try {
      const Encoding encoding = Encode(instructions_.back(), line.counter, line.byteCount, values_);
      placing.kind = Placing::knownCode;
      std::memcpy(&placing.index, encoding.bytes.data(), sizeof placing.index);
      instructions_.pop_back();
    } catch (const LineFault&) {
      // Encoded again in pass 2.
    }
  }

  // The operands of a line the short reading did not take, in a new record.
  void ReadOperands(std::string_view operands) {
    InstructionLine& instruction = instructions_.emplace_back();
    const std::size_t comma = FindShort(operands, ',');
    ParseOperand(operands.substr(0, comma), base_, values_, instruction.first);
    if (comma != std::string_view::npos) ParseOperand(operands.substr(comma + 1), base_, values_, instruction.second);
  }

  // A one-pass branch writes its target after its distance: "R8^APC+16'06 ; 16'100A".
  static void NoteTargetComment(std::string_view comment, Operand& operand) {
    if (operand.kind != OperandNotation::relative || !operand.distance || comment.empty()) return;
    if (DigitValue(comment.front()) >= 10) return;
    Scanner in(comment);
    operand.commentTarget = in.ReadNumber(kDefaultBase);
    operand.targetComment = in.AtEnd();
  }

  // "JUMP R8^A_1234" is a BRA (two bytes) or a JMP through the program
  // counter (three); the same for CALL and for R16^. The row of the longer
  // form, or -1 when the text leaves the length in no doubt.
  static int LongerFormOf(const InstructionLine& instruction) {
    const InstructionForm& form = kInstructionForms[instruction.form];
    if (!IsBranchForm(form) || instruction.condition != 0 || instruction.first.distance) return -1;
    for (const std::uint8_t row : FindForms(form.mnemonic)) {
      if (row != instruction.form && FormTakes(kInstructionForms[row], instruction)) return row;
    }
    return -1;
  }

  // The label names vorndis gives jump targets, A_ and the address in
  // hexadecimal, say where the label stands. When the counter falls short
  // of that by at most as many bytes as there are lines of unsure length
  // since the last label, that many of those lines are the longer forms;
  // which ones is settled once every name is known.
  void KeepAddressMark(std::string_view label) {
    std::vector<std::size_t>& unsure = unsureLengths_;
    std::uint16_t marked = 0;
    if (!unsure.empty() && ReadAddressMark(label, marked)) {
      const std::uint32_t shortBy = static_cast<std::uint16_t>(marked - Address());
      if (shortBy != 0 && shortBy <= unsure.size()) {
        stretches_.push_back(UnsureStretch{unsure.front(), placing_.size(), unsure, shortBy, stretchStart_});
        Advance(shortBy);
      }
    }
    unsure.clear();
    stretchStart_ = Address();
  }

  void SettleUnsureLengths() {
    if (stretches_.empty()) return;
    const std::vector<bool> targets = JumpTargets();
    for (const UnsureStretch& stretch : stretches_) {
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

  // The addresses of the labels whose names say where they stand.
  std::vector<bool> JumpTargets() const {
    std::vector<bool> targets(std::size_t{1} << 16, false);
    for (std::uint32_t symbol = 0; symbol < values_.Count(); ++symbol) {
      std::uint16_t marked = 0;
      if (values_.IsDefined(symbol) && ReadAddressMark(values_.Name(symbol), marked) &&
          values_.ValueOf(symbol) == marked) {
        targets[marked] = true;
      }
    }
    return targets;
  }

  // A line moved by `shift`: on no label's address but that of the label
  // before it (a line there would have had its label line), and its
  // relative targets in reach.
  bool LineFits(std::size_t i, std::uint32_t shift, bool longer, std::uint16_t labelBefore,
                const std::vector<bool>& targets) const {
    const PlacingLine& line = placing_[i];
    const std::uint32_t counter = lines_[i].counter + shift;
    const auto address = static_cast<std::uint16_t>(counter);
    if (line.IsData()) return true;
    if (address != labelBefore && targets[address]) return false;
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

  static bool ReadAddressMark(std::string_view label, std::uint16_t& address) {
    if (label.size() < 3 || label.size() > 6 || !label.starts_with("A_") || (label[2] == '0' && label.size() > 3)) {
      return false;
    }
    unsigned value = 0;
    for (const char c : label.substr(2)) {
      const int digit = DigitValue(c);
      if (digit >= 16 || (c >= 'a' && c <= 'f')) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    address = static_cast<std::uint16_t>(value);
    return true;
  }

  // The image of a one-pass text ended inside its last instruction when that
  // is a branch whose target, written after it, lies short of where its
  // distance leads: the decoder read the missing bytes as 0 and counted the
  // target from the bytes it had.
  void NoteCutOffBranch() {
    if (placing_.empty() || placing_.back().kind != Placing::instruction) return;
    AssembledLine& last = lines_.back();
    const InstructionLine& instruction = instructions_[placing_.back().index];
    const Operand& branch = instruction.first;
    if (placing_.back().hasColumns || !branch.targetComment || !IsBranchForm(kInstructionForms[instruction.form])) {
      return;
    }
    const std::uint32_t length = instruction.length;
    const std::uint32_t missing = (last.counter + static_cast<std::uint32_t>(branch.term.number) -
                                   static_cast<std::uint32_t>(branch.commentTarget)) &
                                  0xFFFF;
    if (missing < 1 || missing >= length) return;
    // The bytes the image did not have were read as 0.
    const Encoding encoding = Encode(instruction, last.counter, length - missing, values_);
    if (std::all_of(encoding.bytes.begin() + (length - missing), encoding.bytes.begin() + length,
                    [](std::uint8_t b) { return b == 0; })) {
      last.byteCount = length - missing;
    }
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
      const PlacingLine& placing = placing_[i];
      if (placing.kind == Placing::instruction) {
        PlaceInstruction(line, placing);
      } else if (placing.kind == Placing::knownCode) {
        std::uint8_t bytes[sizeof placing.index];
        std::memcpy(bytes, &placing.index, sizeof bytes);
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
  std::string_view fileName_;
  std::uint32_t lineNumber_ = 0;
  std::uint32_t counter_ = 0;
  std::uint32_t firstLocation_ = 0;
  bool located_ = false;
  int base_ = kDefaultBase;
  SymbolValues values_;
  std::vector<AssembledLine> lines_;  // the lines that place bytes (some may place none), in order
  std::vector<PlacingLine> placing_;  // and what pass 2 does with each
  std::size_t emptyLines_ = 0;        // data lines that place no bytes
  ImageBuilder image_{lines_};
  std::vector<InstructionLine> instructions_;  // those of the lines that encode in pass 2, in order
  FormChoices formChoices_;
  const OperandReading reading_{base_, values_, instructions_};
  StatementText shortStatement_;    // the record of each line ReadShortInstruction reads
  SourceLine line_;                 // and of each other line
  std::vector<std::uint8_t> pool_;  // the bytes of the lines pass 1 could make
  std::vector<LaterData> laterData_;
  std::vector<std::string_view> columns_;   // the byte columns of a listing's lines, in order
  std::size_t nextColumn_ = 0;              // pass 2's next one
  std::vector<std::size_t> unsureLengths_;  // lines of placing_ since the last label whose length the text leaves open
  std::vector<UnsureStretch> stretches_;
  std::uint16_t stretchStart_ = 0;  // the address of the last label or .LOC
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
