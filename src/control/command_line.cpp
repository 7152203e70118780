// The command line: image name, output name and listing mode, the options and
// the answers given in advance.
#include <string_view>

#include "control/console.h"
#include "control/fatal.h"
#include "control/run_steps.h"
#include "control/text.h"

namespace vorndis {
namespace {

constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr char kCarriageReturn = '\r';

// The cast keeps characters from 128 up out of the separators where char is signed.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// The character at a 1-based position of the command-line text; NUL outside
// it, so that no scan ever runs past the text.
char At(const RunState& state, int position) {
  if (position < 1 || position > state.commandLength) return '\0';
  return state.lineBuffer[static_cast<std::size_t>(position - 1)];
}

// 1-based position of the first occurrence of `option`, or 0.
int Find(const RunState& state, std::string_view option) {
  const auto index = state.lineBuffer.find(option);
  return index == std::string::npos ? 0 : static_cast<int>(index) + 1;
}

// Joins the words into one upper-case line, with a blank in front, one after each word and a CR at
// the end: game /l becomes " GAME /L " and the CR. The scans below count on this form.
void BuildCommandText(RunState& state, const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    std::size_t i = 0;
    while (i < argument.size() && text.size() <= kLineBufferCapacity) {
      while (i < argument.size() && IsSeparator(argument[i])) ++i;
      const std::size_t start = i;
      while (i < argument.size() && !IsSeparator(argument[i])) ++i;
      if (i > start) {
        text.append(argument, start, i - start);
        text.push_back(kBlank);
      }
    }
  }
  for (char& c : text) c = UpperCase(c);
  state.lineBuffer.clear();
  state.lineBuffer.push_back(kBlank);
  AppendCut(state.lineBuffer, text, kLineBufferCapacity);
  AppendCut(state.lineBuffer, std::string_view(&kCarriageReturn, 1), kLineBufferCapacity);
  state.commandLength = static_cast<int>(state.lineBuffer.size());
  // Without any word only the first blank and the CR are there, two characters.
  if (state.commandLength <= 2) Fatal(state, FatalCode::commandLineEmpty);
}

// Neither '.' nor '/' is in the set, so GAME.BIN and GAME/L both give GAME.
bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("#$-:@\\_").find(c) != std::string_view::npos;
}

void OpenImage(RunState& state) {
  state.scanPos = 1;
  while (At(state, state.scanPos) == kBlank || At(state, state.scanPos) == kTab) ++state.scanPos;
  const int start = state.scanPos;
  while (IsNameCharacter(At(state, state.scanPos))) ++state.scanPos;
  AssignCut(state.fileName,
            std::string_view(state.lineBuffer)
                .substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(state.scanPos - start)),
            kTextCapacity);
  AppendCut(state.fileName, ".BIN", kTextCapacity);
  // Kept apart because CreateOutput overwrites fileName with the output's name.
  state.imageName = state.fileName;
  state.sourceFile = state.files.OpenImage(state.fileName);
  if (!state.sourceFile) Fatal(state, FatalCode::cannotOpenImage);
  // Set only after a successful open, since CloseFiles looks at this flag.
  state.sourceOpen = true;
}

// The word in front of the option whose "/" stands at scanPos, stepping back
// over two-character options written directly before it.
void ScanOutputName(RunState& state, std::string_view extension) {
  // With OUT/D/L and scanPos at the last '/', the first step goes two back to the '/' of /D and
  // the second goes one back to the T.
  while (At(state, state.scanPos) == '/' && state.scanPos > 2) {
    state.scanPos -= At(state, state.scanPos - 2) == '/' ? 2 : 1;
  }
  int start = state.scanPos;
  while (start >= 1 && At(state, start) != kBlank && At(state, start) != kTab) --start;
  // start is the 1-based place of the blank before the word, which is also the 0-based index of
  // the word's first character.
  const std::string_view word =
      std::string_view(state.lineBuffer)
          .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(state.scanPos - start));
  AssignCut(state.fileName, word, kTextCapacity);
  // word views lineBuffer, so the change to fileName leaves it valid. A word ending in ':' gets no
  // extension.
  if (word.empty() || word.back() != ':') AppendCut(state.fileName, extension, kTextCapacity);
}

void CreateOutput(RunState& state) {
  // /L wins when both options are given.
  if (const int listPosition = Find(state, "/L")) {
    state.listing = true;
    state.scanPos = listPosition;
    ScanOutputName(state, ".LST");
  } else if (const int otherPosition = Find(state, "/O")) {
    state.listing = false;
    state.scanPos = otherPosition;
    ScanOutputName(state, ".ASM");
  } else {
    state.listing = false;
    // Works on the image name left by OpenImage: GAME.BIN loses its last three characters and
    // becomes GAME.ASM.
    const std::string stem = state.fileName.substr(0, state.fileName.size() - 3);
    AssignCut(state.fileName, stem, kTextCapacity);
    AppendCut(state.fileName, "ASM", kTextCapacity);
  }
  state.outputFile = state.files.CreateOutput(state.fileName);
  if (!state.outputFile) Fatal(state, FatalCode::cannotCreateOutput);
  state.outputOpen = true;
}

// Splits the text after /C: at its commas into slots counted from 1: Y,,N puts Y in slot 1, leaves
// 2 empty and puts N in 3.
void StoreAnswers(RunState& state) {
  const int listPosition = Find(state, "/C:");
  if (listPosition == 0) return;
  state.answerIndex = 1;
  int n = 1;
  std::string collected;
  for (int position = listPosition + 3; position <= state.commandLength; ++position) {
    const char c = At(state, position);
    const auto code = static_cast<unsigned char>(c);
    if (c == ',') {
      AssignCut(state.answers[static_cast<std::size_t>(n)], collected, kAnswerCapacity);
      collected.clear();
      // Past the last slot n stays, so each further answer replaces the one there.
      if (n < kAnswerSlots) ++n;
    } else if (code >= 33 && code <= 126) {
      collected.push_back(c);
    } else {
      break;
    }
  }
  // Also stores the last answer of a text that was cut before its closing blank.
  AssignCut(state.answers[static_cast<std::size_t>(n)], collected, kAnswerCapacity);
}

void ShowAnswers(RunState& state) {
  for (int n = 1; n <= kAnswerSlots; ++n) {
    std::string line = n < 10 ? " " : "";
    line += std::to_string(n);
    line += ": ";
    line += state.answers[static_cast<std::size_t>(n)];
    WriteConsoleLine(state, line);
  }
}

}  // namespace

// The order matters: the text must be built before any option is searched, and the image name must
// stand before CreateOutput derives the default output name from it. The open flags are cleared
// first because a Fatal on the way leaves the later steps undone.
void ParseCommandLine(RunState& state, const std::vector<std::string>& arguments) {
  state.currentAnswer.clear();
  state.answerIndex = 0;
  state.sourceOpen = false;
  state.outputOpen = false;
  state.fileName.clear();
  state.scanPos = 1;
  BuildCommandText(state, arguments);
  OpenImage(state);
  CreateOutput(state);
  state.showAnswers = Find(state, "/D") != 0;
  // Needs CreateOutput to have set listing.
  state.listingIndent = state.listing ? "\t\t\t" : "";
  // StoreAnswers returns early without /C:, so old answers must go first.
  for (int n = 1; n <= kAnswerSlots; ++n) state.answers[static_cast<std::size_t>(n)].clear();
  StoreAnswers(state);
  if (state.showAnswers) ShowAnswers(state);
}

}  // namespace vorndis
