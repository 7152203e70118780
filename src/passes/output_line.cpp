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

// Appends the line to a std::string or to the output buffer.
template <typename Text>
void AppendLine(RunState& state, Text& line) {
  const LineFields& fields = state.fields;
  const std::size_t start = line.size();
  if (state.listing) {
    BuildListingPrefix(state);
    line.append(state.listingPrefix.view());
  }
  line.push_back('\t');
  line.append(fields.mnemonic.view());
  if (!fields.condition.empty()) {
    line.push_back(',');
    line.append(fields.condition.view());
  }
  if (!fields.operand1.empty()) {
    line.push_back('\t');
    line.append(fields.operand1.view());
  }
  if (!fields.operand2.empty()) {
    line.push_back(',');
    line.append(fields.operand2.view());
  }
  if (line.size() - start > kLineBufferCapacity) line.resize(start + kLineBufferCapacity);
}

}  // namespace

void AppendOutputLine(RunState& state, OutputBuffer& text) { AppendLine(state, text); }

void BuildOutputLine(RunState& state) {
  state.lineBuffer.clear();
  AppendLine(state, state.lineBuffer);
}

}  // namespace vorndis
