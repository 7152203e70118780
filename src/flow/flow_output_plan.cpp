#include "flow/flow_output_plan.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "areas/areas.h"
#include "flow/argument_reads.h"
#include "flow/instruction_info.h"
#include "flow/opcode_facts.h"

namespace vorndis {
namespace {

// A run of printable characters is text when it is this long, whatever
// follows it; a shorter one needs a terminator or its length in front.
constexpr std::uint32_t kShortestText = 4;
// A run of equal bytes at least this long is a fill (a shorter one stays in
// its line of bytes, as tables hold short runs of zeros).
constexpr std::uint32_t kShortestFill = 8;
// A terminator closes a text of at least two characters: one character and
// a terminator are as common in tables of bytes.
constexpr std::uint32_t kShortestClosedText = 2;
// A length byte counts for a text of at least two characters: before one
// character it is too common in tables of bytes.
constexpr std::uint8_t kShortestCountedText = 2;

bool IsPrintable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// The bytes that end a text in 6809 programs: a zero, an EOT, a CR (with the
// LF, and a zero or EOT, after it), or the last character itself with its high bit set.
enum class Terminator : std::uint8_t { none = 0, zero = 1, endOfText = 2, carriageReturn = 4, highBit = 8 };

Terminator TerminatorOf(std::uint8_t b) {
  if (b == 0x00) return Terminator::zero;
  if (b == 0x04) return Terminator::endOfText;
  if (b == 0x0D) return Terminator::carriageReturn;
  if (b >= 0x80 && IsPrintable(static_cast<std::uint8_t>(b & 0x7F))) return Terminator::highBit;
  return Terminator::none;
}

bool IsCode(ByteClass c) { return c == ByteClass::kInstructionStart || c == ByteClass::kInstructionByte; }

constexpr std::uint8_t kPage10Prefix = 0x10;
constexpr std::uint8_t kPage11Prefix = 0x11;

constexpr std::uint16_t TrapVector(Trap trap) {
  switch (trap) {
    case Trap::kSwi2: return 0xFFF4;
    case Trap::kSwi3: return 0xFFF2;
    case Trap::kSwi:
    case Trap::kNone: break;
  }
  return 0xFFFA;
}

constexpr bool LoadsWordOrAddress(const OpcodeFacts& facts) {
  const bool word =
      facts.loads != CpuRegister::kNone && facts.loads != CpuRegister::kA && facts.loads != CpuRegister::kB;
  return word && (facts.loadSource == LoadSource::kOperand || facts.loadSource == LoadSource::kEffectiveAddress);
}

// The opcode bytes, alone or behind the prefix 16'10, of the loads of a word
// or an address, and of the calls and traps (behind which may lie arguments).
constexpr std::array<bool, 256> kMayMatter = [] {
  std::array<bool, 256> may{};
  for (std::size_t op = 0; op < 256; ++op)
    may[op] = LoadsWordOrAddress(kOpcodePages.page0[op]) || LoadsWordOrAddress(kOpcodePages.page10[op]) ||
              kOpcodePages.page0[op].flow == FlowKind::kCall || kOpcodePages.page0[op].flow == FlowKind::kSoftwareTrap;
  return may;
}();

// LDD, LDX, LDY, LDU, LDS.
bool IsWordLoad(const InstructionInfo& info) {
  const bool word = info.loads != CpuRegister::kNone && info.loads != CpuRegister::kA && info.loads != CpuRegister::kB;
  return word && info.loadSource == LoadSource::kOperand;
}

// The index register a load of an address sets: LDX, LDY, LDU immediate and
// LEAX, LEAY, LEAU (not S, the stack).
CpuRegister PointerRegister(const InstructionInfo& info) {
  const bool index = info.loads == CpuRegister::kX || info.loads == CpuRegister::kY || info.loads == CpuRegister::kU;
  const bool immediate = info.operand == OperandKind::kImmediate16 && info.loadSource == LoadSource::kOperand;
  const bool pcr = info.operand == OperandKind::kIndexedPcr && info.loadSource == LoadSource::kEffectiveAddress;
  return index && (immediate || pcr) ? info.loads : CpuRegister::kNone;
}

// The length of the text line that starts at `p` (FormatText's cut).
std::uint32_t TextLineLength(std::span<const std::uint8_t> image, std::uint32_t p, std::uint32_t end) {
  std::size_t size = 1;  // the opening quote
  std::uint32_t count = 0;
  while (count < kTextLineBytes && p + count < end && FitsInTextLine(size, image[p + count])) {
    size += TextItemLength(image[p + count]);
    ++count;
  }
  return count;
}

// Whether the text [p, end) goes on lines of 32 bytes each but the last: a
// run of many quotes would end its lines early, and is no text.
bool FillsTextLines(std::span<const std::uint8_t> image, std::uint32_t p, std::uint32_t end) {
  while (p < end) {
    const std::uint32_t length = TextLineLength(image, p, end);
    if (length < kTextLineBytes && p + length < end) return false;
    p += length;
  }
  return true;
}

class Planner {
 public:
  Planner(std::span<const std::uint8_t> image, std::uint16_t base, const FlowMap& map)
      : image_(image),
        base_(base),
        map_(map),
        printable_(image.size() + 1, 0),
        equal_(image.size() + 1, 0),
        wordAt_(image.size(), false) {
    for (std::size_t p = image.size(); p-- > 0;) {
      printable_[p] = IsPrintable(image[p]) ? printable_[p + 1] + 1 : 0;
      equal_[p] = p + 1 < image.size() && image[p + 1] == image[p] ? equal_[p + 1] + 1 : 1;
    }
    FindUsedTerminators();
    FindWordReads();
  }

  // The areas that replace the data area of bytes [first, end).
  template <typename Emit>
  void Cut(std::uint32_t first, std::uint32_t end, Emit emit) const {
    std::uint32_t p = first;
    while (p < end) {
      const auto [content, length] = RunAt(p, end);
      std::uint32_t runEnd = p + length;
      if (content == AreaContent::hexBytes) {
        while (runEnd < end && RunAt(runEnd, end).content == AreaContent::hexBytes) ++runEnd;
      }
      emit(content, p, runEnd);
      p = runEnd;
    }
  }

 private:
  struct Run {
    AreaContent content;
    std::uint32_t length;
  };

  Run RunAt(std::uint32_t p, std::uint32_t end) const {
    if (wordAt_[p] && p + 1 < end) {
      std::uint32_t q = p;
      while (q + 1 < end && wordAt_[q]) q += 2;
      return {AreaContent::words, q - p};
    }
    const std::uint32_t equal = std::min(equal_[p], end - p);
    if (equal >= kShortestFill && printable_[p] <= equal) return {AreaContent::fill, equal};
    const std::uint32_t text = TextLength(p, end);
    if (text > 0 && FillsTextLines(image_, p, p + text)) return {AreaContent::text, text};
    return {AreaContent::hexBytes, 1};
  }

  // The bytes of the terminator at `p` (0 for none).
  std::uint32_t TerminatorLength(std::uint32_t p, std::uint32_t end) const {
    if (p >= end) return 0;
    const Terminator kind = TerminatorOf(image_[p]);
    if (kind == Terminator::none) return 0;
    if (kind != Terminator::carriageReturn) return 1;
    // CR, LF and a zero or EOT after them end a line of text and the text.
    std::uint32_t length = 1;
    if (p + length < end && image_[p + length] == 0x0A) ++length;
    if (p + length < end && (image_[p + length] == 0x00 || image_[p + length] == 0x04)) ++length;
    return length;
  }

  // A short text of a program is a word or an abbreviation: letters, digits
  // and spaces, and so is the low part of a high-bit last character.
  static bool IsWordCharacter(std::uint8_t b) {
    const auto c = static_cast<std::uint8_t>(b & 0x7F);
    return std::isalnum(c) != 0 || c == ' ';
  }
  bool IsWordLike(std::uint32_t p, std::uint32_t length) const {
    for (std::uint32_t k = 0; k < length; ++k) {
      if (!IsWordCharacter(image_[p + k])) return false;
    }
    return true;
  }

  bool Used(Terminator kind) const { return (usedTerminators_ & static_cast<std::uint8_t>(kind)) != 0; }

  // The length of the text that starts at `p`, 0 when none does.
  std::uint32_t TextLength(std::uint32_t p, std::uint32_t end) const {
    const std::uint8_t first = image_[p];
    if (!IsPrintable(first)) {
      const std::uint32_t counted = first;
      const bool counts = counted >= kShortestCountedText && p + 1 + counted <= end && printable_[p + 1] >= counted &&
                          (p + 1 + counted == end || !IsPrintable(image_[p + 1 + counted])) &&
                          (counted >= kShortestText || IsWordLike(p + 1, counted));
      return counts ? 1 + counted : 0;
    }
    const std::uint32_t length = std::min(printable_[p], end - p);
    const std::uint32_t terminator = TerminatorLength(p + length, end);
    if (length >= kShortestText) return length + terminator;
    if (terminator == 0 || length < kShortestClosedText || !IsWordLike(p, length)) return 0;
    const Terminator kind = TerminatorOf(image_[p + length]);
    if (kind == Terminator::highBit && !IsWordCharacter(image_[p + length])) return 0;
    return Used(kind) ? length + terminator : 0;
  }

  // The terminators that close a text of at least four characters somewhere
  // in the data: only these close a shorter one.
  void FindUsedTerminators() {
    for (std::size_t p = 0; p < image_.size(); ++p) {
      if (IsCode(map_.classes[p]) || printable_[p] < kShortestText) continue;
      if (p > 0 && IsPrintable(image_[p - 1]) && !IsCode(map_.classes[p - 1])) continue;  // not the run's start
      const std::size_t after = p + printable_[p];
      if (after < image_.size() && !IsCode(map_.classes[after])) {
        usedTerminators_ |= static_cast<std::uint8_t>(TerminatorOf(image_[after]));
      }
    }
  }

  void MarkWord(std::uint32_t address) {
    const std::size_t p = static_cast<std::uint16_t>(address - base_);
    if (p + 1 >= image_.size() || IsCode(map_.classes[p]) || IsCode(map_.classes[p + 1])) return;
    if (map_.classes[p] == ByteClass::kWords || map_.classes[p + 1] == ByteClass::kWords) return;
    if (p > 0 && wordAt_[p - 1]) return;  // out of step with a word found already
    wordAt_[p] = true;
  }

  // The arguments behind a call or trap at `after` (the bytes up to the next
  // code) in the sizes the routine reads them: a word where it loads through
  // its return address with `,X++`. Bytes and strings keep their own lines.
  void MarkArgumentWords(const ArgumentReads& reads, std::size_t after) {
    std::size_t p = after;
    for (std::size_t k = 0; k < reads.count && p < image_.size() && !IsCode(map_.classes[p]); ++k) {
      if (reads.sizes[k] == 2) MarkWord(static_cast<std::uint32_t>(base_ + p));
      p += reads.sizes[k];
    }
  }

  // A trap's handler, where its vector lies in the image, reads them through the stacked program counter.
  void MarkTrapArgumentWords(Trap trap, std::size_t after) {
    if (after >= image_.size() || IsCode(map_.classes[after])) return;
    const std::uint16_t vector = TrapVector(trap);
    const std::size_t v = static_cast<std::uint16_t>(vector - base_);
    if (v + 1 >= image_.size()) return;
    const auto handler = static_cast<std::uint16_t>(image_[v] << 8 | image_[v + 1]);
    MarkArgumentWords(ReadsBehindTrap(image_, base_, handler), after);
  }

  // Whether the instruction at `p` may be a word load or load an address
  // (LDD, LDX, LDU, LEAX, LEAY, LEAU; LDY, LDS behind the prefix 16'10),
  // or a call or trap, by its opcode alone: the others are not decoded.
  bool MayMatter(std::size_t p) const {
    std::uint8_t opcode = image_[p];
    if ((opcode == kPage10Prefix || opcode == kPage11Prefix) && p + 1 < image_.size()) opcode = image_[p + 1];
    return kMayMatter[opcode];
  }

  // Words the code reads: LDD, LDX, LDY, LDU, LDS of an address, or through
  // a register loaded with an address just before (LDX #T then LDD 2,X).
  void FindWordReads() {
    InstructionInfo pointer;
    std::size_t pointerEnd = 0;  // just past the last instruction that loaded an address
    for (std::size_t p = 0; p < image_.size(); ++p) {
      if (map_.classes[p] != ByteClass::kInstructionStart || !MayMatter(p)) continue;
      const InstructionInfo info = DecodeInstructionInfo(image_, base_, p);
      if (IsWordLoad(info) && (info.operand == OperandKind::kExtended || info.operand == OperandKind::kIndexedPcr)) {
        MarkWord(info.value);
      }
      const CpuRegister reg = pointerEnd == p ? PointerRegister(pointer) : CpuRegister::kNone;
      const bool through = reg != CpuRegister::kNone && info.operand == OperandKind::kIndexed &&
                           info.indexRegister == reg &&
                           (info.indexForm == IndexForm::kNoOffset || info.indexForm == IndexForm::kConstantOffset);
      if (through && IsWordLoad(info)) MarkWord(static_cast<std::uint32_t>(pointer.value + info.offset));
      if (info.flow == FlowKind::kCall && info.hasTarget) {
        MarkArgumentWords(ReadsBehindReturn(image_, base_, info.value), p + info.length);
      }
      if (info.flow == FlowKind::kSoftwareTrap) MarkTrapArgumentWords(info.trap, p + info.length);
      if (PointerRegister(info) != CpuRegister::kNone) {
        pointer = info;
        pointerEnd = p + info.length;
      }
    }
  }

  std::span<const std::uint8_t> image_;
  std::uint16_t base_;
  const FlowMap& map_;
  std::vector<std::uint32_t> printable_;  // printable bytes from each position on
  std::vector<std::uint32_t> equal_;      // bytes equal to each one from it on
  std::vector<bool> wordAt_;              // a word the code reads starts here
  std::uint8_t usedTerminators_ = 0;
};

std::uint32_t WordLineLength(const AreaEntry& area, std::uint32_t p) {
  const std::uint32_t left = area.end - p;
  if (left < 2) return 1;
  const std::uint32_t line = area.content == AreaContent::vectors ? 2 : kWordLineBytes;
  return std::min(line, left & ~1U);
}

std::uint32_t DataLineLength(std::span<const std::uint8_t> image, const AreaEntry& area, std::uint32_t p) {
  switch (area.content) {
    case AreaContent::text: return TextLineLength(image, p, area.end);
    case AreaContent::fill: return std::min(kFillLineBytes, area.end - p);
    case AreaContent::bytes:
    case AreaContent::labelledBytes:
    case AreaContent::hexBytes: return std::min(static_cast<std::uint32_t>(kMaxLineBytes), area.end - p);
    case AreaContent::words:
    case AreaContent::codePointers:
    case AreaContent::vectors: return WordLineLength(area, p);
  }
  return 1;
}

}  // namespace

void PlanReadableData(std::span<const std::uint8_t> image, std::uint16_t base, const FlowMap& map, AreaList& list) {
  const Planner planner(image, base, map);
  for (AreaEntry* area = list.head; area != nullptr;) {
    AreaEntry* const next = area->next;
    if (area->isProgram || area->content != AreaContent::bytes) {
      area = next;
      continue;
    }
    // The area itself takes the first run; each further run follows it.
    AreaEntry* last = nullptr;
    planner.Cut(area->first, area->end, [&](AreaContent content, std::uint32_t first, std::uint32_t end) {
      AreaEntry* piece = last == nullptr ? area : &list.pool.emplace_back();
      piece->isProgram = false;
      piece->content = content;
      piece->first = first;
      piece->end = end;
      if (last != nullptr) last->next = piece;
      last = piece;
    });
    last->next = next;
    area = next;
  }
}

std::vector<std::uint8_t> LineStarts(std::span<const std::uint8_t> image, const FlowMap& map, const AreaList& list) {
  std::vector<std::uint8_t> starts(image.size(), 0);
  for (const AreaEntry* area = list.head; area != nullptr; area = area->next) {
    if (area->isProgram) {
      for (std::uint32_t p = area->first; p < area->end; ++p)
        starts[p] = map.classes[p] == ByteClass::kInstructionStart ? 1 : 0;
      continue;
    }
    for (std::uint32_t p = area->first; p < area->end; p += DataLineLength(image, *area, p)) starts[p] = 1;
  }
  return starts;
}

}  // namespace vorndis
