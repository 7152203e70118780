// The area list and its indexes while discovery grows it.
#include "areas/area_list.h"

#include <algorithm>
#include <iterator>

namespace vorndis {
namespace {

// Positions at which an area can begin: 0 and the positions of addresses.
constexpr std::uint32_t kAreaStartPositions = 0x10000;

}  // namespace

AreaEntry& NewArea(AreaList& list, std::uint32_t position) {
  AreaEntry& area = list.pool.emplace_back();
  area.first = position;
  area.end = position;
  area.isProgram = true;
  return area;
}

GrowingAreaList::GrowingAreaList(AreaList& list) : list_(list), endTree_(kAreaStartPositions + 1, 0) {
  list_.head = &NewArea(list_, 0);
  lastAreaAt_.emplace(0, list_.head);
}

AreaEntry& GrowingAreaList::InsertArea(std::uint32_t position) {
  // The head begins at 0, so some area begins at or before every position.
  AreaEntry& before = *std::prev(lastAreaAt_.upper_bound(position))->second;
  AreaEntry& area = NewArea(list_, position);
  area.next = before.next;
  before.next = &area;
  lastAreaAt_[position] = &area;
  return area;
}

bool GrowingAreaList::InKnownArea(std::uint32_t position) const {
  std::uint32_t highestEnd = 0;
  for (std::uint32_t i = std::min(position, kAreaStartPositions - 1) + 1; i > 0; i &= i - 1) {
    highestEnd = std::max(highestEnd, endTree_[i]);
  }
  return highestEnd > position;
}

void GrowingAreaList::SetEnd(AreaEntry& area, std::uint32_t end) {
  area.end = end;
  RaiseEnd(area.first, end);
}

void GrowingAreaList::RaiseEnd(std::uint32_t first, std::uint32_t end) {
  for (std::uint32_t i = first + 1; i <= kAreaStartPositions; i += i & (0U - i)) {
    endTree_[i] = std::max(endTree_[i], end);
  }
}

}  // namespace vorndis
