// The layout of an instruction or data line: the fields joined by TAB and
// comma, and in a listing the address and byte columns in front.
#include "control/hex_text.h"
#include "control/text.h"
#include "passes/passes.h"

namespace vorndis {
namespace {

void BuildListingPrefix(RunState& state) {
  FieldText& prefix = state.listingPrefix;
  prefix.clear();
  AppendHex(prefix, state.instructionAddress, 2);
  prefix += '\t';
  const int shown = state.byteCount < kMaxLineBytes ? state.byteCount : kMaxLineBytes;
  for (int i = 1; i <= shown; ++i) AppendHexByte(prefix, state.instructionBytes[static_cast<std::size_t>(i)]);
  if (state.byteCount < 4) prefix += '\t';
  if (state.byteCount < kMaxLineBytes) prefix += '\t';
}

}  // namespace

void AppendOutputLine(RunState& state, std::string& line) {
  const LineFields& fields = state.fields;
  const std::size_t start = line.size();
  if (state.listing) {
    BuildListingPrefix(state);
    line += state.listingPrefix;
  }
  line += '\t';
  line += fields.mnemonic;
  if (!fields.condition.empty()) {
    line += ',';
    line += fields.condition;
  }
  if (!fields.operand1.empty()) {
    line += '\t';
    line += fields.operand1;
  }
  if (!fields.operand2.empty()) {
    line += ',';
    line += fields.operand2;
  }
  if (line.size() - start > kLineBufferCapacity) line.resize(start + kLineBufferCapacity);
}

void BuildOutputLine(RunState& state) {
  state.lineBuffer.clear();
  AppendOutputLine(state, state.lineBuffer);
}

}  // namespace vorndis
