// The Motorola notation in vorn: dis --syntax motorola writes it from the
// VORN listing of the same run, asm reads it or VORN as the text or the
// option says.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/formats.h"
#include "frontend/engine_run.h"
#include "frontend/vorn_command_line.h"
#include "vorndis/assembler.h"

namespace vorndis {

// Runs the engine for `settings` (a listing in memory, whatever they ask)
// and writes its Motorola text into `output`, which it closes. With
// --check the text must give back every byte of the image. Returns what
// the run found, for the HTML page.
EngineResult WriteMotorolaDisassembly(const DisOptions& options, const LoadedImage& image,
                                      const EngineSettings& settings, Console& console, OutputFile& output);

// The two ways to the same Motorola text: from the VORN listing of the run
// (with the cross-references added to it first when asked), and line by
// line during the run. Both fill `result`.
std::string MotorolaFromListing(std::span<const std::uint8_t> image, const EngineSettings& settings, Console& console,
                                bool crossReferences, EngineResult& result);
std::string MotorolaDuringRun(std::span<const std::uint8_t> image, const EngineSettings& settings, Console& console,
                              EngineResult& result);

// The text assembled in the notation `syntax` chooses (told from the text
// for Syntax::automatic). An unknown mnemonic of the one notation that the
// other has is reported with a word on the other.
AssembledImage AssembleSource(std::string_view text, std::string_view fileName, Syntax syntax);

}  // namespace vorndis
