// The two passes. Pass 1 reads every line once: it defines the labels and
// names, moves the location counter, places the data lines it can and keeps
// each instruction read and sized. Pass 2 encodes the kept instructions,
// now that every name is known, and places them.
#include <span>
#include <vector>

#include "assembler/directives.h"
#include "assembler/encoder.h"
#include "assembler/image_builder.h"
#include "assembler/source_line.h"
#include "vorndis/assembler.h"

namespace vorndis {

AssemblyError::AssemblyError(std::string_view fileName, std::uint32_t lineNumber, std::string_view message)
    : std::runtime_error(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + std::string(message)),
      lineNumber_(lineNumber),
      message_(message) {}

namespace assembler {
namespace {

constexpr int kDefaultBase = 10;

// An instruction read in pass 1, encoded in pass 2.
struct PendingInstruction {
  std::uint32_t lineNumber;
  std::uint32_t counter;
  std::uint32_t present;  // the bytes it places: its length, or fewer when the image ends inside it
  InstructionLine line;
  bool hasColumns;
  std::string_view byteColumn;
};

// A data line whose items name something defined further on.
struct PendingData {
  std::uint32_t lineNumber;
  std::uint32_t counter;
  Directive directive;
  int base;
  std::string_view operands;
  bool hasColumns;
  std::string_view byteColumn;
};

// NAME = OTHER where OTHER is defined further on.
struct PendingDefinition {
  std::uint32_t lineNumber;
  std::string_view name;
  std::string_view other;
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
  Assembly(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

  AssembledImage Run() {
    try {
      FirstPass();
      ResolveDefinitions();
      NoteCutOffBranch();
      SecondPass();
      return image_.Finish(firstLocation_);
    } catch (const LineFault& fault) {
      throw AssemblyError(fileName_, lineNumber_, fault.message);
    }
  }

 private:
  void FirstPass() {
    std::size_t start = 0;
    while (start < text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      if (!ReadLine(line)) return;
      start = end + 1;
    }
  }

  // False after .END.
  bool ReadLine(std::string_view text) {
    const SourceLine line = SplitLine(text);
    if (!line.label.empty()) values_.Define(line.label, Address(), lineNumber_);
    if (!line.definedName.empty()) {
      Definition(line);
      return true;
    }
    if (line.mnemonic.empty()) {
      if (line.hasColumns) Fail("a line that places no bytes has a byte column");
      return true;
    }
    if (line.hasColumns && line.address != Address()) {
      Fail("the address column says " + NumberText(line.address) + ", the line is at " + NumberText(Address()));
    }
    if (line.mnemonic.front() == '.') return ReadDirective(line);
    ReadInstruction(line);
    return true;
  }

  std::uint16_t Address() const { return static_cast<std::uint16_t>(counter_); }

  void Advance(std::uint32_t count) {
    counter_ += count;
    if (counter_ >= kCounterLimit) Fail("the location counter runs past " + NumberText(kCounterLimit - 1));
  }

  void Definition(const SourceLine& line) {
    Scanner in(line.operands);
    const Term term = in.ReadTerm(base_);
    if (!in.AtEnd()) Fail("unexpected " + Shown(in.Rest()) + " after the value");
    if (term.IsName() && !values_.Has(term.name)) {
      definitions_.push_back(PendingDefinition{lineNumber_, line.definedName, term.name});
      return;
    }
    values_.Define(line.definedName, DefinedValue(values_.Value(term)), lineNumber_);
  }

  static std::uint16_t DefinedValue(std::int32_t value) {
    if (value < -0x8000 || value > 0xFFFF) Fail("value " + NumberText(static_cast<std::uint32_t>(value)) + " does not fit in 16 bits");
    return static_cast<std::uint16_t>(value);
  }

  // Definitions by names defined further on, each in turn once its name is.
  void ResolveDefinitions() {
    bool progress = true;
    while (!definitions_.empty() && progress) {
      progress = false;
      for (std::size_t i = 0; i < definitions_.size();) {
        const PendingDefinition& definition = definitions_[i];
        if (!values_.Has(definition.other)) {
          ++i;
          continue;
        }
        lineNumber_ = definition.lineNumber;
        values_.Define(definition.name, DefinedValue(values_.Value(Term{definition.other})), lineNumber_);
        definitions_.erase(definitions_.begin() + static_cast<std::ptrdiff_t>(i));
        progress = true;
      }
    }
    if (!definitions_.empty()) {
      lineNumber_ = definitions_.front().lineNumber;
      Fail("undefined name " + std::string(definitions_.front().other));
    }
  }

  std::uint32_t KnownCount(const SourceLine& line) {
    const std::int32_t count = KnownValue(line.operands, base_, values_);
    if (count < 0 || count > 0xFFFF) Fail("the count " + NumberText(static_cast<std::uint32_t>(count)) + " is not 0 to 16'FFFF");
    return static_cast<std::uint32_t>(count);
  }

  bool ReadDirective(const SourceLine& line) {
    const Directive directive = FindDirective(line.mnemonic);
    if (directive == Directive::unknown) Fail("unknown directive " + Shown(line.mnemonic));
    if (!line.condition.empty()) Fail("unknown directive " + Shown(line.mnemonic) + " with " + Shown(line.condition));
    if (line.hasColumns && !PlacesBytes(directive)) Fail("a line that places no bytes has a byte column");
    switch (directive) {
      case Directive::processor:
        if (line.operands != "M6809") Fail("the processor " + Shown(line.operands) + " is not M6809");
        break;
      case Directive::base: {
        const std::int32_t base = KnownValue(line.operands, base_, values_);
        if (base < 2 || base > 16) Fail(".BASE takes a base of 2 to 16");
        base_ = base;
        break;
      }
      case Directive::location: {
        const std::int32_t location = KnownValue(line.operands, base_, values_);
        if (location < 0 || location > 0xFFFF) Fail(".LOC takes an address of 0 to 16'FFFF");
        counter_ = static_cast<std::uint32_t>(location);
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
    DataBytes(directive, line.operands, base_, values, bytes_);
    if (values.missing()) {
      data_.push_back(PendingData{lineNumber_, counter_, directive, base_, line.operands, line.hasColumns, line.byteColumn});
    } else {
      PlaceData(line.hasColumns, line.byteColumn);
    }
    lastPlacesData_ = !bytes_.empty() || lastPlacesData_;
    Advance(static_cast<std::uint32_t>(bytes_.size()));
  }

  // bytes_ at counter_, after the listing check.
  void PlaceData(bool hasColumns, std::string_view byteColumn) {
    if (hasColumns) {
      ReadColumnBytes(byteColumn, column_);
      if (column_ != bytes_) {
        Fail("the byte column " + std::string(byteColumn) + " is not what the line assembles to: " + HexBytes(bytes_));
      }
    }
    image_.Place(lineNumber_, counter_, bytes_);
  }

  void ReadInstruction(const SourceLine& line) {
    const FormList forms = FindForms(line.mnemonic);
    if (forms.count == 0) Fail("unknown mnemonic " + Shown(line.mnemonic));
    InstructionLine instruction;
    const bool hasCondition = !line.condition.empty();
    if (hasCondition) instruction.condition = ConditionCode(line.condition);
    const std::size_t comma = line.operands.find(',');
    instruction.first = ParseOperand(line.operands.substr(0, comma), base_);
    if (comma != std::string_view::npos) instruction.second = ParseOperand(line.operands.substr(comma + 1), base_);
    NoteTargetComment(line, instruction.first);
    bool found = false;
    for (const std::uint8_t row : forms) {
      if (FormTakes(kInstructionForms[row], hasCondition, instruction.first, instruction.second)) {
        instruction.form = row;
        found = true;
        break;
      }
    }
    if (!found) {
      Fail("no form of " + std::string(line.mnemonic) + (hasCondition ? "," + std::string(line.condition) : "") +
           " takes " + (line.operands.empty() ? std::string("no operand") : Shown(line.operands)));
    }
    std::uint32_t present = FormLength(instruction);
    if (line.hasColumns) present = static_cast<std::uint32_t>(line.byteColumn.size() / 2);
    instructions_.push_back(PendingInstruction{lineNumber_, counter_, present, instruction, line.hasColumns, line.byteColumn});
    lastPlacesData_ = false;
    Advance(present);
  }

  // A one-pass branch writes its target after its distance: "R8^APC+16'06 ; 16'100A".
  static void NoteTargetComment(const SourceLine& line, Operand& operand) {
    if (operand.kind != OperandKind::relative || !operand.distance || line.comment.empty()) return;
    if (DigitValue(line.comment.front()) >= 10) return;
    Scanner in(line.comment);
    operand.commentTarget = in.ReadNumber(kDefaultBase);
    operand.targetComment = in.AtEnd();
  }

  // The image of a one-pass text ended inside its last instruction when that
  // is a branch whose target, written after it, lies short of where its
  // distance leads: the decoder read the missing bytes as 0 and counted the
  // target from the bytes it had.
  void NoteCutOffBranch() {
    if (instructions_.empty() || lastPlacesData_) return;
    PendingInstruction& last = instructions_.back();
    const Operand& branch = last.line.first;
    if (last.hasColumns || !branch.targetComment || !IsBranchForm(kInstructionForms[last.line.form])) return;
    const std::uint32_t length = FormLength(last.line);
    const std::uint32_t missing =
        (last.counter + static_cast<std::uint32_t>(branch.term.number) - static_cast<std::uint32_t>(branch.commentTarget)) & 0xFFFF;
    if (missing >= 1 && missing < length) last.present = length - missing;
  }

  void SecondPass() {
    for (const PendingInstruction& pending : instructions_) {
      lineNumber_ = pending.lineNumber;
      const Encoding encoding = Encode(pending.line, pending.counter, pending.present, values_);
      if (!pending.hasColumns) {
        image_.Place(lineNumber_, pending.counter, std::span(encoding.bytes.data(), pending.present));
        continue;
      }
      ReadColumnBytes(pending.byteColumn, column_);
      if (!ShowsEncoding(encoding, column_) && !ShownByOtherForm(pending)) {
        Fail("the byte column " + std::string(pending.byteColumn) + " is not what the line assembles to: " +
             HexBytes(std::span(encoding.bytes.data(), encoding.length)));
      }
      image_.Place(lineNumber_, pending.counter, column_);
    }
    for (const PendingData& pending : data_) {
      lineNumber_ = pending.lineNumber;
      counter_ = pending.counter;
      TermValues values(values_, true);
      DataBytes(pending.directive, pending.operands, pending.base, values, bytes_);
      PlaceData(pending.hasColumns, pending.byteColumn);
    }
  }

  // A listing shows which of the encodings that the text stands for the
  // image held (a JMP instead of a BRA): any form of the mnemonic that takes
  // the operands will do.
  bool ShownByOtherForm(const PendingInstruction& pending) {
    InstructionLine other = pending.line;
    const bool hasCondition = pending.line.condition != 0;
    for (const std::uint8_t row : FindForms(kInstructionForms[pending.line.form].mnemonic)) {
      if (row == pending.line.form) continue;
      if (!FormTakes(kInstructionForms[row], hasCondition, other.first, other.second)) continue;
      other.form = row;
      if (ShowsEncoding(Encode(other, pending.counter, pending.present, values_), column_)) return true;
    }
    return false;
  }

  std::string_view text_;
  std::string_view fileName_;
  std::uint32_t lineNumber_ = 0;
  std::uint32_t counter_ = 0;
  std::uint32_t firstLocation_ = 0;
  bool located_ = false;
  bool lastPlacesData_ = false;
  int base_ = kDefaultBase;
  SymbolValues values_;
  ImageBuilder image_;
  std::vector<PendingInstruction> instructions_;
  std::vector<PendingData> data_;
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
