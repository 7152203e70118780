// The layers of the code: every #include "..." of the project's own files
// under src/ and include/ must follow the rule table below.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace vorndis {
namespace {

namespace fs = std::filesystem;

// One row per layer: its name, the paths of its files (prefixes of the path
// below src/, or "vorndis/" for include/vorndis; the longest matching prefix
// decides), and the layers it may include. A layer may always include its
// own files. A new folder of src/ needs a row before its first file builds.
struct Layer {
  std::string_view name;
  std::vector<std::string_view> paths;
  std::vector<std::string_view> mayInclude;
};

// The classic layers, from the bottom up, then the folders of the front end
// vorn: each of those includes only the folders below it that its row names,
// and the front end's commands (frontend/) include every layer. No classic
// layer includes a folder of the front end.
const std::vector<std::string_view> kEveryLayer = {"shared",      "services",    "symbols",  "decoder", "areas",
                                                   "pass driver", "run control", "platform", "formats", "flow",
                                                   "assembler",   "hints",       "xref",     "html",    "motorola"};
const std::vector<Layer> kLayers = {
    // The shared records and the platform interfaces, with the run entry point (vorndis/run.h).
    {"shared", {"vorndis/"}, {}},
    // What every layer needs: fatal errors, console writes, texts, and the
    // reader, writer and output line of the passes.
    {"services",
     {"control/fatal.h", "control/console.", "control/text.", "control/hex_text.", "passes/source_reader.",
      "passes/output_writer.", "passes/output_line."},
     {"shared"}},
    {"symbols", {"symbols/"}, {"shared", "services"}},
    {"decoder", {"decoder/"}, {"shared", "services", "symbols"}},
    {"areas", {"areas/"}, {"shared", "services", "symbols"}},
    {"pass driver", {"passes/"}, {"shared", "services", "decoder", "symbols", "areas"}},
    // The command line, the questions, the run and the closing of the files
    // (control/close_files.cpp).
    {"run control", {"control/"}, {"shared", "services", "pass driver", "symbols"}},
    {"platform", {"platform/"}, {"shared"}},
    // Intel HEX and S-records, address texts.
    {"formats", {"formats/"}, {"shared"}},
    // Reading VORN text back into bytes; it takes the decoder's name tables.
    // Its form rows are the one description of the instruction set.
    {"assembler", {"assembler/"}, {"shared", "decoder"}},
    // Finding the code by following the program: the opcode facts come from
    // the assembler's form rows, checked against the decoder's class tables;
    // the output plan cuts the area list.
    {"flow", {"flow/"}, {"shared", "decoder", "areas", "assembler"}},
    // The hints file: addresses read as formats/ reads them, the flow's
    // hints, the decoder's register names.
    {"hints", {"hints/"}, {"shared", "formats", "flow", "decoder"}},
    // Cross-references and the HTML page work on the text alone.
    {"xref", {"xref/"}, {"shared", "formats"}},
    {"html", {"html/"}, {"shared", "formats"}},
    // The Motorola notation: written from the lines of a run (through the
    // output writer) and read back, on the assembler's form rows.
    {"motorola", {"motorola/"}, {"shared", "services", "assembler"}},
    // The commands of vorn: every layer.
    {"frontend", {"frontend/"}, kEveryLayer},
};

// The layer of a path below src/ (or vorndis/...); null when no row holds it.
const Layer* LayerOf(std::string_view path) {
  const Layer* best = nullptr;
  std::size_t bestLength = 0;
  for (const Layer& layer : kLayers) {
    for (std::string_view prefix : layer.paths) {
      if (path.substr(0, prefix.size()) == prefix && prefix.size() > bestLength) {
        best = &layer;
        bestLength = prefix.size();
      }
    }
  }
  return best;
}

bool MayInclude(std::string_view from, std::string_view to) {
  const Layer* source = LayerOf(from);
  const Layer* target = LayerOf(to);
  if (source == nullptr || target == nullptr) return false;
  return source == target ||
         std::find(source->mayInclude.begin(), source->mayInclude.end(), target->name) != source->mayInclude.end();
}

struct SourceFile {
  std::string path;  // below src/, or vorndis/... for include/vorndis
  fs::path file;
};

std::vector<SourceFile> ProjectFiles() {
  const fs::path root = VORNDIS_SOURCE_DIR;
  std::vector<SourceFile> files;
  for (const fs::path& base : {root / "src", root / "include"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
      files.push_back({fs::relative(file, base).generic_string(), file});
    }
  }
  return files;
}

std::vector<std::string> ProjectIncludes(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> included;
  std::ifstream in(file);
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_search(line, match, include)) included.push_back(match[1]);
  }
  return included;
}

bool IsProjectHeader(const std::string& path) {
  const fs::path root = VORNDIS_SOURCE_DIR;
  return fs::exists(root / "src" / path) || fs::exists(root / "include" / path);
}

TEST(Layers, EveryFileBelongsToALayer) {
  const std::vector<SourceFile> files = ProjectFiles();
  ASSERT_GT(files.size(), 40U);
  for (const SourceFile& source : files) {
    EXPECT_NE(LayerOf(source.path), nullptr) << source.path << ": no row of the layer table holds it";
  }
}

TEST(Layers, EveryProjectIncludeFollowsTheTable) {
  for (const SourceFile& source : ProjectFiles()) {
    for (const std::string& included : ProjectIncludes(source.file)) {
      EXPECT_TRUE(IsProjectHeader(included))
          << source.path << " includes \"" << included << "\", which is no header of src/ or include/";
      const Layer* from = LayerOf(source.path);
      const Layer* to = LayerOf(included);
      EXPECT_TRUE(MayInclude(source.path, included))
          << source.path << " (" << (from ? from->name : "no layer") << ") includes " << included << " ("
          << (to ? to->name : "no layer") << ")";
    }
  }
}

// The edges the layering exists to keep out.
TEST(Layers, TheTableForbidsTheEdgesUpward) {
  const std::pair<std::string_view, std::string_view> forbidden[] = {
      {"decoder/page0_decoder.cpp", "passes/pass_driver.h"},
      {"symbols/labels.cpp", "passes/pass_driver.h"},
      {"areas/areas.h", "passes/pass_driver.h"},
      {"decoder/decoder.h", "control/run_steps.h"},
      {"symbols/symbols.h", "control/run_steps.h"},
      {"areas/data_formatting.cpp", "control/run_steps.h"},
      {"symbols/symbol_table.cpp", "decoder/decoder.h"},
      {"areas/program_discovery.cpp", "decoder/decoder.h"},
      {"passes/output_writer.h", "symbols/symbols.h"},
      {"control/fatal.h", "control/run_steps.h"},
      {"platform/main.cpp", "passes/source_reader.h"},
      {"platform/main.cpp", "control/run_steps.h"},
      {"control/run.cpp", "frontend/anything.h"},
      {"decoder/decoder.h", "formats/anything.h"},
      {"formats/intel_hex_reader.cpp", "flow/flow_map.h"},
      {"flow/flow_follow.cpp", "hints/hints_file.h"},
      {"flow/flow_map.cpp", "frontend/engine_run.h"},
      {"assembler/encoder.cpp", "flow/flow_map.h"},
      {"hints/hints_reader.cpp", "frontend/dis_command.h"},
      {"html/html_page.cpp", "xref/cross_references.h"},
      {"xref/cross_references.cpp", "flow/flow_map.h"},
      {"areas/area_list.cpp", "flow/flow_map.h"},
      {"assembler/encoder.cpp", "motorola/notation.h"},
      {"flow/flow_follow.cpp", "motorola/notation.h"},
      {"motorola/motorola_writer.cpp", "flow/flow_map.h"},
  };
  for (const auto& [from, to] : forbidden) EXPECT_FALSE(MayInclude(from, to)) << from << " -> " << to;
  EXPECT_TRUE(MayInclude("platform/main.cpp", "vorndis/run.h"));
  EXPECT_TRUE(MayInclude("frontend/engine_run.cpp", "control/run_steps.h"));
  EXPECT_TRUE(MayInclude("frontend/dis_command.cpp", "html/html_page.h"));
  EXPECT_TRUE(MayInclude("hints/hints_reader.cpp", "flow/flow_map.h"));
  EXPECT_TRUE(MayInclude("flow/opcode_facts.h", "assembler/instruction_forms.h"));
  EXPECT_TRUE(MayInclude("xref/xref.cpp", "formats/formats.h"));
}

}  // namespace
}  // namespace vorndis
