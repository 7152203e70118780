// The title, the console questions with the stored answers, the start
// address and the output header.
#include "control/console.h"
#include "control/hex_text.h"
#include "control/run_steps.h"
#include "control/text.h"
#include "passes/output_writer.h"
#include "symbols/symbols.h"

namespace vorndis {
namespace {

constexpr std::string_view kTitle = "M6809 VORN DISASSEMBLER   1.0   3-II-1994";

// Only the first character counts, in either case: "yes" and "Y" are yes, while " Y" with a
// leading blank is no.
bool AnswerIsYes(const std::string& answer) { return !answer.empty() && UpperCase(answer[0]) == 'Y'; }

// Asks a yes/no question; an empty answer counts as no.
bool AskYesNo(RunState& state, std::string_view prompt) {
  WriteConsole(state, prompt);
  ReadAnswer(state);
  // The default is stored in lineBuffer itself, so the state holds "N" afterwards, just as if it
  // had been typed.
  if (state.lineBuffer.empty()) state.lineBuffer.assign(1, 'N');
  return AnswerIsYes(state.lineBuffer);
}

// The hexadecimal digits of a number typed in another notation ($E000,
// 0xE000, E000h, E000), or nothing.
std::string_view HexDigitsMeant(std::string_view text) {
  // Each notation mark is removed at most once, in this order, so "$E000", "0xE000" and "E000h"
  // all leave "E000".
  if (text.starts_with("16'")) text.remove_prefix(3);
  if (text.starts_with("$")) text.remove_prefix(1);
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.ends_with("h") || text.ends_with("H")) text.remove_suffix(1);
  // Four hexadecimal digits fill a 16-bit address, so a longer text gets no suggestion.
  if (text.empty() || text.size() > 4) return {};
  for (const char raw : text) {
    const char c = UpperCase(raw);
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return {};
  }
  return text;
}

// The answer did not convert to its end: the address taken is probably not
// the one meant. Said on the error stream, so that the console and the
// output stay as they are.
void WarnUnreadNumber(RunState& state, std::string_view answer, std::uint16_t value) {
  // For "1000h" the value is the decimal 1000 read before the "h", while the digits meant are
  // "1000", so the line ends by suggesting 16'1000.
  std::string line =
      "vorndis: warning: the start address \"" + std::string(answer) + "\" was read as 16'" + FormatHex(value, -2);
  const std::string_view digits = HexDigitsMeant(answer);
  if (!digits.empty()) {
    std::string meant(digits);
    for (char& c : meant) c = UpperCase(c);
    line += "; for a hexadecimal address write 16'" + meant;
  }
  state.console.WriteErrorLine(line);
}

}  // namespace

// Needs fileName, processorName and startAddress to be set already, which is why PrepareRun calls
// it last.
void WriteHeader(RunState& state) {
  const std::string& indent = state.listingIndent;
  WriteOutputLine(state, indent + "\t.TITLE\t" + state.fileName);
  WriteOutputLine(state, indent + "\t.PROC\t" + state.processorName);
  WriteOutputLine(state, indent + "\t.BASE\t10'10");
  WriteOutputLine(state, "");
  WriteOutputLine(state, indent + "\t.LOC\t16'" + FormatHex(state.startAddress, -2));
  WriteOutputLine(state, "");
}

void ReadAnswer(RunState& state) {
  // Cleared first, so that the answer to an earlier question cannot pass for a stored one below.
  state.currentAnswer.clear();
  // Index 0 means that no stored answers are in use; otherwise it is the 1-based slot of the next
  // question. It advances even when the slot is empty or beyond kAnswerSlots, so later questions
  // keep their own slots while this one is read from the console.
  if (state.answerIndex != 0) {
    const int n = state.answerIndex;
    ++state.answerIndex;
    if (n >= 1 && n <= kAnswerSlots)
      AssignCut(state.currentAnswer, state.answers[static_cast<std::size_t>(n)], kTextCapacity);
  }
  if (state.currentAnswer.empty()) {
    std::string line;
    state.console.ReadLine(line);  // the end of the input gives an empty answer
    AssignCut(state.lineBuffer, line, kLineBufferCapacity);
  } else {
    state.lineBuffer = state.currentAnswer;
    // A stored answer is echoed, since nobody typed it and the prompt would otherwise stand
    // without a reply.
    WriteConsoleLine(state, state.lineBuffer);
  }
}

std::uint16_t ParseNumber(RunState& state) {
  ReadAnswer(state);
  // lineBuffer has its own capacity, so the text is cut here again; both the conversion and the
  // warning see only this part.
  const std::string_view answer = std::string_view(state.lineBuffer).substr(0, kTextCapacity);
  std::string_view text = answer;
  unsigned base = 10;
  // Without this prefix the number is decimal: "16'1F" gives 1 * 16 + 15 = 31, but "1F" stops at
  // the "F" and gives 1.
  if (text.substr(0, 3) == "16'") {
    base = 16;
    text.remove_prefix(3);
  }
  std::uint16_t value = 0;
  std::size_t used = 0;
  for (const char raw : text) {
    const char c = UpperCase(raw);
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    // The cast keeps the low 16 bits, so decimal 65536 becomes 0.
    value = static_cast<std::uint16_t>(value * base + digit);
    ++used;
  }
  // An empty answer has no unread rest, so it returns 0 without a warning, as the prompt's
  // "0=return" promises.
  if (used < text.size()) WarnUnreadNumber(state, answer, value);
  return value;
}

void WriteTitle(RunState& state) {
  state.lineBuffer = kTitle;
  WriteConsoleLine(state, state.lineBuffer);
  state.processorName = "M6809";
  WriteOutputLine(state, state.listingIndent + "; " + state.lineBuffer);
  WriteOutputLine(state, "");
}

// The order of the questions is the order of the /C: slots. Answering yes to one pass skips the
// third question, so its slot stays unread.
void PrepareRun(RunState& state) {
  WriteTitle(state);
  InitSymbolTable(state);
  state.secondPass = true;
  WriteConsole(state, "Start address (decimal or 16'hexadecimal, 0=return): ");
  state.startAddress = ParseNumber(state);
  state.onePass = AskYesNo(state, "Disassemble as debugger in one pass ? (Y/N=return) ");
  if (state.onePass) {
    WriteConsoleLine(state, "Disassemble in one pass. No symbol list. No addresses.");
    state.disassembleAll = true;
    CreateScratchSymbol(state);
  } else {
    // The answer is inverted: yes to detecting areas clears disassembleAll, and an empty answer
    // leaves it set.
    state.disassembleAll = !AskYesNo(state, "Detect program and data areas ? (Y/N=return) ");
    WriteConsoleLine(state, state.disassembleAll ? "Disassemble all." : "Program area must be in the beginning.");
  }
  WriteConsoleLine(state, "Command line options:");
  WriteConsoleLine(state, "  /C:71,N,N,0,Y - command line entries: 71, N, N, 0, Y");
  WriteConsoleLine(state, "  name/L        - generate listing file name.LST (else name.ASM)");
  WriteConsoleLine(state, "  name/O        - other output file name.ASM");
  WriteHeader(state);
}

}  // namespace vorndis
