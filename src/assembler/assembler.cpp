// The two passes. Pass 1 reads every line once: it defines the labels and
// names, moves the location counter, places the data lines it can and keeps
// each instruction read and sized. Pass 2 encodes the kept instructions,
// now that every name is known, and places them.
#include <algorithm>
#include <span>
#include <vector>

#include "assembler/directives.h"
#include "assembler/encoder.h"
#include "assembler/image_builder.h"
#include "assembler/short_line.h"
#include "vorndis/assembler.h"

namespace vorndis {

AssemblyError::AssemblyError(std::string_view fileName, std::uint32_t lineNumber, std::string_view message)
    : std::runtime_error(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + std::string(message)),
      lineNumber_(lineNumber),
      message_(message) {}

namespace assembler {
namespace {

constexpr int kDefaultBase = 10;

// A line that places bytes, read in pass 1 and placed in pass 2: an
// instruction is encoded there, a data line takes the bytes pass 1 made of
// it or, when it names something defined further on, is read again.
struct PlacingLine {
  std::uint32_t lineNumber;
  std::uint32_t counter;
  std::uint32_t present;  // the bytes it places: an instruction's length, or fewer when the image ends inside it
  bool isData;
  bool hasColumns;
  std::string_view byteColumn;
  std::uint32_t instruction;  // an instruction's record in instructions_
  Directive directive;
  int base;
  std::string_view operands;
  bool dataKnown;            // the bytes are in the pool
  std::uint32_t poolOffset;  // where
};

// NAME = OTHER where OTHER is defined further on.
struct PendingDefinition {
  std::uint32_t lineNumber;
  std::uint32_t symbol;
  Term other;
};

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
    placing_.reserve(text.size() / 16);
    instructions_.reserve(text.size() / 16);
  }

  AssembledImage Run() {
    try {
      FirstPass();
      ResolveDefinitions();
      NoteCutOffBranch();
      ReserveImage();
      SecondPass();
      return image_.Finish(firstLocation_);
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

  // Definitions by names defined further on, each in turn once its name is.
  void ResolveDefinitions() {
    bool progress = true;
    while (!definitions_.empty() && progress) {
      progress = false;
      for (std::size_t i = 0; i < definitions_.size();) {
        const PendingDefinition& definition = definitions_[i];
        if (!values_.IsKnown(definition.other)) {
          ++i;
          continue;
        }
        lineNumber_ = definition.lineNumber;
        values_.Define(definition.symbol, DefinedValue(values_.Value(definition.other)), lineNumber_);
        definitions_.erase(definitions_.begin() + static_cast<std::ptrdiff_t>(i));
        progress = true;
      }
    }
    if (!definitions_.empty()) {
      lineNumber_ = definitions_.front().lineNumber;
      Fail("undefined name " + std::string(values_.Name(definitions_.front().other.symbol)));
    }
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
    PlacingLine& placing = placing_.emplace_back();
    placing.lineNumber = lineNumber_;
    placing.counter = counter_;
    placing.present = static_cast<std::uint32_t>(bytes_.size());
    placing.isData = true;
    placing.hasColumns = line.hasColumns;
    placing.byteColumn = line.byteColumn;
    placing.directive = directive;
    placing.base = base_;
    placing.operands = line.statement.operands;
    placing.dataKnown = !values.missing();
    placing.poolOffset = static_cast<std::uint32_t>(pool_.size());
    if (placing.dataKnown) pool_.insert(pool_.end(), bytes_.begin(), bytes_.end());
    Advance(placing.present);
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
    PlacingLine& placing = placing_.emplace_back();
    placing.instruction = static_cast<std::uint32_t>(instructions_.size() - 1);
    placing.lineNumber = lineNumber_;
    placing.counter = counter_;
    placing.present = hasColumns ? static_cast<std::uint32_t>(byteColumn.size() / 2) : instruction.length;
    placing.hasColumns = hasColumns;
    placing.byteColumn = byteColumn;
    if (!hasColumns && LongerFormOf(instruction) >= 0) unsureLengths_.push_back(placing_.size() - 1);
    Advance(placing.present);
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
    if (operand.kind != OperandKind::relative || !operand.distance || comment.empty()) return;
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
  // since the last label, those lines were the longer forms: the last ones
  // take them.
  void KeepAddressMark(std::string_view label) {
    std::vector<std::size_t>& unsure = unsureLengths_;
    std::uint16_t marked = 0;
    if (!unsure.empty() && ReadAddressMark(label, marked)) {
      const std::uint32_t shortBy = static_cast<std::uint16_t>(marked - Address());
      if (shortBy != 0 && shortBy <= unsure.size()) Lengthen(unsure, shortBy);
    }
    unsure.clear();
  }

  // Gives the last `count` unsure lines their longer form and moves the
  // lines behind them.
  void Lengthen(const std::vector<std::size_t>& unsure, std::uint32_t count) {
    std::size_t next = unsure.size() - count;
    std::uint32_t shift = 0;
    for (std::size_t i = unsure[next]; i < placing_.size(); ++i) {
      PlacingLine& line = placing_[i];
      line.counter += shift;
      if (next < unsure.size() && i == unsure[next]) {
        InstructionLine& instruction = instructions_[line.instruction];
        ChooseForm(instruction, static_cast<std::uint8_t>(LongerFormOf(instruction)));
        line.present = instruction.length;
        ++shift;
        ++next;
      }
    }
    Advance(count);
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
    if (placing_.empty() || placing_.back().isData) return;
    PlacingLine& last = placing_.back();
    const InstructionLine& instruction = instructions_[last.instruction];
    const Operand& branch = instruction.first;
    if (last.hasColumns || !branch.targetComment || !IsBranchForm(kInstructionForms[instruction.form])) return;
    const std::uint32_t length = instruction.length;
    const std::uint32_t missing = (last.counter + static_cast<std::uint32_t>(branch.term.number) -
                                   static_cast<std::uint32_t>(branch.commentTarget)) &
                                  0xFFFF;
    if (missing < 1 || missing >= length) return;
    // The bytes the image did not have were read as 0.
    const Encoding encoding = Encode(instruction, last.counter, length - missing, values_);
    if (std::all_of(encoding.bytes.begin() + (length - missing), encoding.bytes.begin() + length,
                    [](std::uint8_t b) { return b == 0; })) {
      last.present = length - missing;
    }
  }

  // The counters the lines place bytes at, known after pass 1.
  void ReserveImage() {
    std::uint32_t lowest = kCounterLimit;
    std::uint32_t highest = 0;
    for (const PlacingLine& line : placing_) {
      if (line.present == 0) continue;
      lowest = std::min(lowest, line.counter);
      highest = std::max(highest, line.counter + line.present);
    }
    if (lowest < highest) image_.Reserve(lowest, highest, placing_.size());
  }

  // Flattened: see ReadLines.
  [[gnu::flatten]] void SecondPass() {
    for (const PlacingLine& line : placing_) {
      lineNumber_ = line.lineNumber;
      if (line.isData) {
        PlaceData(line);
      } else {
        PlaceInstruction(line);
      }
    }
  }

  void PlaceInstruction(const PlacingLine& line) {
    const Encoding encoding = Encode(instructions_[line.instruction], line.counter, line.present, values_);
    if (!line.hasColumns) {
      image_.Place(lineNumber_, line.counter, std::span(encoding.bytes.data(), line.present));
      return;
    }
    ReadColumnBytes(line.byteColumn, column_);
    if (!ShowsEncoding(encoding, column_) && !ShownByOtherForm(line)) {
      Fail("the byte column " + std::string(line.byteColumn) +
           " is not what the line assembles to: " + HexBytes(std::span(encoding.bytes.data(), encoding.length)));
    }
    image_.Place(lineNumber_, line.counter, column_);
  }

  void PlaceData(const PlacingLine& line) {
    std::span<const std::uint8_t> bytes(pool_.data() + line.poolOffset, line.present);
    if (!line.dataKnown) {
      TermValues values(values_, true);
      DataBytes(line.directive, line.operands, line.base, values, bytes_);
      bytes = bytes_;
    }
    if (line.hasColumns) {
      ReadColumnBytes(line.byteColumn, column_);
      if (!std::equal(bytes.begin(), bytes.end(), column_.begin(), column_.end())) {
        Fail("the byte column " + std::string(line.byteColumn) +
             " is not what the line assembles to: " + HexBytes(bytes));
      }
    }
    image_.Place(lineNumber_, line.counter, bytes);
  }

  // A listing shows which of the encodings that the text stands for the
  // image held (a JMP instead of a BRA): any form of the mnemonic that takes
  // the operands will do.
  bool ShownByOtherForm(const PlacingLine& line) {
    InstructionLine other = instructions_[line.instruction];
    for (const std::uint8_t row : FindForms(kInstructionForms[other.form].mnemonic)) {
      if (row == instructions_[line.instruction].form) continue;
      if (!FormTakes(kInstructionForms[row], other)) continue;
      ChooseForm(other, row);
      if (ShowsEncoding(Encode(other, line.counter, line.present, values_), column_)) return true;
    }
    return false;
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
  ImageBuilder image_;
  std::vector<PlacingLine> placing_;
  std::vector<InstructionLine> instructions_;  // those of placing_, in order
  FormChoices formChoices_;
  const OperandReading reading_{base_, values_, instructions_};
  StatementText shortStatement_;            // the record of each line ReadShortInstruction reads
  SourceLine line_;                         // and of each other line
  std::vector<std::uint8_t> pool_;          // the bytes of the data lines pass 1 could make
  std::vector<std::size_t> unsureLengths_;  // lines of placing_ since the last label whose length the text leaves open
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
