// Which instruction lines stand for their bytes alone: the text of a few
// encodings names more than one encoding, or none, and an assembler can
// only write one of them back.
#include "decoder/decoder.h"

namespace vorndis {
namespace {

constexpr std::uint8_t kPrefix10 = 0x10;
constexpr std::uint8_t kPrefix11 = 0x11;
constexpr std::uint8_t kJumpIndexed = 0x6E;  // JMP n,PCR reads as the branch BRA
constexpr std::uint8_t kCallIndexed = 0xAD;  // JSR n,PCR reads as the branch BSR

// Opcodes with an indexed post-byte behind them, page 0 and pages 10, 11.
bool IsIndexedPage0(std::uint8_t opcode) {
  return (opcode >= 0x30 && opcode <= 0x33) || (opcode & 0xF0) == 0x60 || (opcode & 0xF0) == 0xA0 ||
         (opcode & 0xF0) == 0xE0;
}
bool IsIndexedPrefixed(std::uint8_t opcode) { return (opcode & 0xF0) == 0xA0 || (opcode & 0xF0) == 0xE0; }

// n,PCR and [n,PCR]: 1RRI110x. The register bits RR do not count, and the
// text does not show them.
bool IsPcRelative(std::uint8_t postByte) { return (postByte & 0x8E) == 0x8C; }
bool HasRegisterBits(std::uint8_t postByte) { return (postByte & 0x60) != 0; }

bool HasUnknownPart(const FieldText& field) { return field.view().find('?') != std::string_view::npos; }

}  // namespace

bool TextKeepsBytes(const RunState& state) {
  // Cut off by the image's end: the text implies bytes the image lacks.
  if (state.readPastEnd) return false;
  // "+?" and "R_?" keep no value.
  if (HasUnknownPart(state.fields.operand1) || HasUnknownPart(state.fields.operand2)) return false;
  const auto& bytes = state.instructionBytes;
  const bool prefixed = bytes[1] == kPrefix10 || bytes[1] == kPrefix11;
  const std::uint8_t opcode = prefixed ? bytes[2] : bytes[1];
  const int postByteAt = prefixed ? 3 : 2;
  const bool indexed = prefixed ? IsIndexedPrefixed(opcode) : IsIndexedPage0(opcode);
  if (!indexed || state.byteCount < postByteAt) return true;
  const std::uint8_t postByte = bytes[static_cast<std::size_t>(postByteAt)];
  if (!IsPcRelative(postByte)) return true;
  const bool indirect = (postByte & 0x10) != 0;
  const bool readsAsBranch = !prefixed && !indirect && (opcode == kJumpIndexed || opcode == kCallIndexed);
  return !readsAsBranch && !HasRegisterBits(postByte);
}

}  // namespace vorndis
