// The evidence behind a flow map, worked out when someone asks: what a
// straight decode from a byte meets, and for each instruction of the map
// how the code came to it (an entry, or the instruction that falls
// through, branches, jumps or calls to it). The analysis itself keeps only
// what made each entry one (FlowMap::entries); the chains are found
// again from the map, so the flow mode pays nothing for them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "flow/flow_map.h"
#include "flow/instruction_info.h"

namespace vorndis {

// A flow map with the image it describes.
struct MappedImage {
  std::span<const std::uint8_t> image;
  std::uint16_t base = 0;
  const FlowMap* map = nullptr;

  bool Inside(std::uint32_t address) const { return address >= base && address - base < image.size(); }
  std::size_t Offset(std::uint16_t address) const { return static_cast<std::uint16_t>(address - base); }
  ByteClass ClassAt(std::uint16_t address) const { return map->classes[Offset(address)]; }
  bool IsCode(std::uint16_t address) const;
  // The first byte of the instruction that holds `address` (code only).
  std::uint16_t InstructionStart(std::uint16_t address) const;
  InstructionInfo Decode(std::uint16_t address) const;
};

// What a decode in sequence from a byte met.
enum class TrialEnd : std::uint8_t {
  kUndefined,     // a byte that is no instruction (or a post-byte or register code that names none)
  kRunsIntoCode,  // an instruction that overlaps code of the map not on its own boundary
  kRunsIntoData,  // an instruction over bytes the map has as a table or text
  kOffImage,      // an instruction or a branch that leaves the image
  kJoinsCode,     // reached an instruction of the map: the decode agrees with it
  kPathEnd,       // a return or jump ended it cleanly
  kLimit,         // decoded as far as it was asked to go
};

struct TrialResult {
  TrialEnd end = TrialEnd::kLimit;
  std::uint16_t at = 0;     // the instruction where it ended
  int instructions = 0;     // decoded cleanly before that
  std::uint32_t bytes = 0;  // their bytes
};

// Decodes from `from` instruction after instruction, at most `limit`
// instructions; with `pastEnds` on over returns and jumps, else it stops at
// the first.
TrialResult DecodeInSequence(const MappedImage& mapped, std::uint16_t from, int limit, bool pastEnds);

// How the code came to an instruction start.
enum class ReachKind : std::uint8_t { kNone, kEntry, kFallThrough, kTarget, kBehindArguments };

struct Reach {
  ReachKind kind = ReachKind::kNone;
  std::uint16_t from = 0;                    // the instruction before it (fall-through) or that branched to it
  EntrySource source = EntrySource::kGiven;  // for an entry
};

// For every byte of the image, the reach of the instruction starting there
// (kNone elsewhere): found from the entries in the order taken, breadth first.
std::vector<Reach> FindReaches(const MappedImage& mapped);

}  // namespace vorndis
