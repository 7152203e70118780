// The layout of an instruction or data line: the fields joined by TAB and
// comma, and in a listing the address and byte columns in front.
#include <algorithm>
#include <cstring>
#include <string>

#include "control/console.h"
#include "control/hex_text.h"
#include "passes/output_line.h"
#include "passes/output_writer.h"

namespace vorndis {
namespace {

// Room a composed line needs: the longest line before the cut, and behind the
// last field the slack that a field's block copy writes into.
constexpr std::size_t kListingColumns = 4 + 1 + 2 * kMaxLineBytes + 2;
constexpr std::size_t kComposeRoom = kListingColumns + 1 + 4 * (kTextCapacity + 1) + line_pieces::kFieldSlack;

char* PutHexByte(char* out, std::uint8_t value) {
  out[0] = kHexDigits[value >> 4];
  out[1] = kHexDigits[value & 0xF];
  return out + 2;
}

char* PutListingColumns(const RunState& state, char* out) {
  out = PutHexByte(out, static_cast<std::uint8_t>(state.instructionAddress >> 8));
  out = PutHexByte(out, static_cast<std::uint8_t>(state.instructionAddress & 0xFF));
  *out++ = '\t';
  const int shown = state.byteCount < kMaxLineBytes ? state.byteCount : kMaxLineBytes;
  for (int i = 1; i <= shown; ++i) out = PutHexByte(out, state.instructionBytes[static_cast<std::size_t>(i)]);
  if (state.byteCount < 4) *out++ = '\t';
  if (state.byteCount < kMaxLineBytes) *out++ = '\t';
  return out;
}

// Writes the line, cut to the line capacity, at `line` (which has
// kComposeRoom characters of room) and returns its length.
inline std::size_t ComposeLine(const RunState& state, char* line) {
  const LineFields& fields = state.fields;
  char* out = line;
  if (state.listing) out = PutListingColumns(state, out);
  *out++ = '\t';
  out = line_pieces::PutField(out, fields.mnemonic);
  if (!fields.condition.empty()) {
    *out++ = ',';
    out = line_pieces::PutField(out, fields.condition);
  }
  if (!fields.operand1.empty()) {
    *out++ = '\t';
    out = line_pieces::PutField(out, fields.operand1);
  }
  if (!fields.operand2.empty()) {
    *out++ = ',';
    out = line_pieces::PutField(out, fields.operand2);
  }
  const auto length = static_cast<std::size_t>(out - line);
  return length < kLineBufferCapacity ? length : kLineBufferCapacity;
}

}  // namespace

void AppendOutputLine(RunState& state, OutputBuffer& text) {
  char* line = text.Reserve(kComposeRoom + sizeof state.outputLineEnd.text);
  const std::size_t length = ComposeLine(state, line);
  std::memcpy(line + length, state.outputLineEnd.text, sizeof state.outputLineEnd.text);
  text.Commit(length + state.outputLineEnd.size);
}

namespace {

// The user's comments on the addresses the line holds, each after " ; ".
std::string CommentsOfLine(const RunState& state) {
  std::string comments;
  const auto& all = state.vorn.lineComments;
  const auto first = std::lower_bound(all.begin(), all.end(), state.instructionAddress,
                                      [](const LineComment& c, std::uint16_t address) { return c.address < address; });
  const std::uint32_t end = std::uint32_t{state.instructionAddress} + static_cast<std::uint32_t>(state.byteCount);
  for (auto c = first; c != all.end() && c->address < end; ++c) comments += " ; " + c->text;
  return comments;
}

[[gnu::noinline]] void WriteCommentedFieldsLine(RunState& state) {
  BuildOutputLine(state);
  WriteOutputLine(state, state.lineBuffer, CommentsOfLine(state));
}

// Lines with the user's comments, or in another notation: a run with
// either has userAnnotations set, so that the common line pays one test.
[[gnu::noinline]] void WriteAnnotatedFieldsLine(RunState& state) {
  if (state.vorn.lineWriter != nullptr) {
    state.vorn.lineWriter->FieldsLine(state);
  } else if (!state.vorn.lineComments.empty()) {
    WriteCommentedFieldsLine(state);
  } else {
    AppendOutputLine(state, state.outputPending);
    FlushOutputWhenFull(state);
  }
}

}  // namespace

void WriteFieldsLine(RunState& state) {
  if (state.vorn.userAnnotations) {
    WriteAnnotatedFieldsLine(state);
    return;
  }
  AppendOutputLine(state, state.outputPending);
  if (state.outputPending.size() >= kOutputFlushThreshold) FlushOutput(state);
}

void BuildOutputLine(RunState& state) {
  char line[kComposeRoom];
  state.lineBuffer.assign(line, ComposeLine(state, line));
}

}  // namespace vorndis
