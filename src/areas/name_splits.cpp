// Data areas cut where the user named an address, so that the name gets a
// label line of its own in front of the data it names.
#include "areas/areas.h"

namespace vorndis {
namespace {

// Cuts the data area that holds `position` inside it (not at its first
// byte) in two of the same content.
void SplitAt(AreaList& list, std::uint32_t position) {
  for (AreaEntry* area = list.head; area != nullptr; area = area->next) {
    if (position >= area->end) continue;
    if (area->isProgram || position <= area->first) return;
    AreaEntry& back = list.pool.emplace_back(*area);
    back.first = position;
    area->end = position;
    area->next = &back;
    return;
  }
}

}  // namespace

void SplitDataAreasAtNames(AreaList& list, std::uint16_t base, std::uint32_t size, const std::vector<UserName>& names) {
  for (const UserName& name : names) {
    const std::uint32_t position = static_cast<std::uint16_t>(name.address - base);
    if (position < size) SplitAt(list, position);
  }
}

}  // namespace vorndis
