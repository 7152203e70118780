// Whole runs in memory for the tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vorndis/memory_platform.h"
#include "vorndis/run.h"

namespace vorndis::testing {

struct RunResult {
  int status = 0;
  std::string console;
  std::string output;  // the output file, empty when none was created
  std::map<std::string, std::string> outputs;
};

inline RunResult RunInMemory(const std::vector<std::string>& arguments, const std::vector<std::uint8_t>& image,
                             const std::string& imageName = "TEST.BIN", const std::string& outputName = "",
                             std::vector<std::string> typed = {}) {
  MemoryConsole console(std::move(typed));
  MemoryFileSystem files;
  files.AddImage(imageName, image);
  RunResult result;
  result.status = Run(arguments, console, files);
  result.console = console.Output();
  result.outputs = files.Outputs();
  if (!outputName.empty() && files.HasOutput(outputName)) result.output = files.Output(outputName);
  if (outputName.empty() && files.Outputs().size() == 1) result.output = files.Outputs().begin()->second;
  return result;
}

// The lines of a text whose lines end with CR LF, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The lines of the output after the eight header lines.
inline std::vector<std::string> BodyLines(const std::string& output) {
  std::vector<std::string> lines = SplitLines(output);
  if (lines.size() <= 8) return {};
  return std::vector<std::string>(lines.begin() + 8, lines.end());
}

}  // namespace vorndis::testing
