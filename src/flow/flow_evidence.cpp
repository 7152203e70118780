#include "flow/flow_evidence.h"

#include <algorithm>
#include <deque>

namespace vorndis {
namespace {

constexpr std::size_t kLongestArguments = 255;

bool IsCodeClass(ByteClass c) { return c == ByteClass::kInstructionStart || c == ByteClass::kInstructionByte; }

bool EndsPath(const InstructionInfo& info) { return info.flow == FlowKind::kJump || info.flow == FlowKind::kReturn; }

bool Leaves(const InstructionInfo& info) {
  return info.hasTarget &&
         (info.flow == FlowKind::kBranch || info.flow == FlowKind::kCall || info.flow == FlowKind::kJump);
}

// Where a decode of `info` at `address` stops, or nothing when it goes on.
std::optional<TrialEnd> Obstacle(const MappedImage& mapped, std::uint16_t address, const InstructionInfo& info) {
  const std::size_t offset = mapped.Offset(address);
  // On an instruction of the map the decode agrees with it from here on.
  if (mapped.map->classes[offset] == ByteClass::kInstructionStart) return TrialEnd::kJoinsCode;
  if (!mapped.Inside(std::uint32_t{address} + info.length - 1U)) return TrialEnd::kOffImage;
  if (!info.defined) return TrialEnd::kUndefined;
  for (std::size_t k = offset; k < offset + info.length; ++k) {
    const ByteClass c = mapped.map->classes[k];
    if (IsCodeClass(c)) return TrialEnd::kRunsIntoCode;
    if (c == ByteClass::kWords) return TrialEnd::kRunsIntoData;
  }
  if (info.operand == OperandKind::kRelative && !mapped.Inside(info.value)) return TrialEnd::kOffImage;
  return std::nullopt;
}

}  // namespace

bool MappedImage::IsCode(std::uint16_t address) const { return Inside(address) && IsCodeClass(ClassAt(address)); }

std::uint16_t MappedImage::InstructionStart(std::uint16_t address) const {
  std::size_t offset = Offset(address);
  while (offset > 0 && map->classes[offset] == ByteClass::kInstructionByte) --offset;
  return static_cast<std::uint16_t>(base + offset);
}

InstructionInfo MappedImage::Decode(std::uint16_t address) const {
  return DecodeInstructionInfo(image, base, Offset(address));
}

TrialResult DecodeInSequence(const MappedImage& mapped, std::uint16_t from, int limit, bool pastEnds) {
  TrialResult result;
  std::uint32_t address = from;
  for (; result.instructions < limit; ++result.instructions) {
    result.at = static_cast<std::uint16_t>(address);
    if (!mapped.Inside(address)) {
      result.end = TrialEnd::kOffImage;
      return result;
    }
    const InstructionInfo info = mapped.Decode(static_cast<std::uint16_t>(address));
    if (const std::optional<TrialEnd> end = Obstacle(mapped, static_cast<std::uint16_t>(address), info)) {
      result.end = *end;
      return result;
    }
    result.bytes += info.length;
    address += info.length;
    if (!pastEnds && EndsPath(info)) {
      ++result.instructions;
      result.end = TrialEnd::kPathEnd;
      return result;
    }
  }
  result.at = static_cast<std::uint16_t>(address);
  result.end = TrialEnd::kLimit;
  return result;
}

namespace {

// The first instruction behind the argument bytes of a call or trap at
// `next`: data bytes, then an instruction start; nothing else.
std::optional<std::uint16_t> BehindArguments(const MappedImage& mapped, std::uint32_t next) {
  for (std::size_t k = 0; k <= kLongestArguments && mapped.Inside(next + k); ++k) {
    const ByteClass c = mapped.ClassAt(static_cast<std::uint16_t>(next + k));
    if (c == ByteClass::kInstructionStart) {
      if (k == 0) return std::nullopt;
      return static_cast<std::uint16_t>(next + k);
    }
    if (c == ByteClass::kInstructionByte) return std::nullopt;
  }
  return std::nullopt;
}

// The entries in the order the analysis followed them: those it had before
// it began (hints, vectors, -e, the first byte) went onto its work list, a
// stack, and came off it last first; the later ones it followed at once.
std::vector<EntryRecord> InOrderTaken(const std::vector<EntryRecord>& added) {
  const auto known = [](const EntryRecord& entry) {
    return entry.source == EntrySource::kTableHint || entry.source == EntrySource::kCodeHint ||
           entry.source == EntrySource::kVector || entry.source == EntrySource::kGiven ||
           entry.source == EntrySource::kFirstByte;
  };
  std::vector<EntryRecord> order = added;
  const auto later = std::find_if_not(order.begin(), order.end(), known);
  std::reverse(order.begin(), later);
  return order;
}

class ReachSearch {
 public:
  explicit ReachSearch(const MappedImage& mapped)
      : mapped_(mapped), reaches_(mapped.image.size()), seen_(mapped.image.size(), false) {}

  std::vector<Reach> Run() {
    for (const EntryRecord& entry : InOrderTaken(mapped_.map->entries)) {
      if (Take(entry.address, {ReachKind::kEntry, entry.address, entry.source})) Spread();
    }
    // Code no chain from an entry leads to (the rest of a code hint's range)
    // still leads on: what it reaches gets it as its origin.
    for (std::size_t k = 0; k < seen_.size(); ++k) {
      if (Take(mapped_.base + k, {})) Spread();
    }
    return std::move(reaches_);
  }

 private:
  bool Take(std::uint32_t address, Reach reach) {
    if (!mapped_.Inside(address) ||
        mapped_.ClassAt(static_cast<std::uint16_t>(address)) != ByteClass::kInstructionStart)
      return false;
    const std::size_t offset = mapped_.Offset(static_cast<std::uint16_t>(address));
    if (seen_[offset]) return false;
    seen_[offset] = true;
    reaches_[offset] = reach;
    queue_.push_back(static_cast<std::uint16_t>(address));
    return true;
  }

  void Spread() {
    while (!queue_.empty()) {
      const std::uint16_t address = queue_.front();
      queue_.pop_front();
      const InstructionInfo info = mapped_.Decode(address);
      if (Leaves(info)) Take(info.value, {ReachKind::kTarget, address, EntrySource::kGiven});
      if (EndsPath(info)) continue;
      const std::uint32_t next = std::uint32_t{address} + info.length;
      if (Take(next, {ReachKind::kFallThrough, address, EntrySource::kGiven})) continue;
      const bool mayHaveArguments = info.flow == FlowKind::kCall || info.flow == FlowKind::kSoftwareTrap;
      if (!mayHaveArguments || !mapped_.Inside(next)) continue;
      if (const std::optional<std::uint16_t> behind = BehindArguments(mapped_, next)) {
        Take(*behind, {ReachKind::kBehindArguments, address, EntrySource::kGiven});
      }
    }
  }

  const MappedImage& mapped_;
  std::vector<Reach> reaches_;
  std::vector<bool> seen_;
  std::deque<std::uint16_t> queue_;
};

}  // namespace

std::vector<Reach> FindReaches(const MappedImage& mapped) { return ReachSearch(mapped).Run(); }

}  // namespace vorndis
