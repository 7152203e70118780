// The HTML page of fuzzer-chosen listing text.
//
// Input layout: two bytes of base address and two bytes of image size (high
// bytes first), then the listing text; the map's classes are read back from
// it. Findings besides crashes: an id given twice, and a link whose target
// has no id.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "html/html_page.h"

namespace {

// The values of every `attribute="..."` of the page.
std::multiset<std::string_view> Values(std::string_view page, std::string_view attribute) {
  std::multiset<std::string_view> values;
  for (std::size_t at = page.find(attribute); at != std::string_view::npos; at = page.find(attribute, at)) {
    at += attribute.size();
    values.insert(page.substr(at, page.find('"', at) - at));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return -1;
  vorndis::HtmlInput input;
  input.base = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const std::size_t imageSize = static_cast<std::size_t>(data[2] << 8 | data[3]);
  input.listing.assign(reinterpret_cast<const char*>(data + 4), size - 4);
  input.classes = vorndis::ClassesFromListing(input.listing, input.base, imageSize);
  input.entries = {input.base};
  const std::string page = vorndis::WriteHtmlPage(input);
  const std::multiset<std::string_view> ids = Values(page, " id=\"");
  for (const std::string_view id : ids) {
    if (ids.count(id) != 1) vorndis::fuzzing::Finding("an id given twice");
  }
  for (const std::string_view href : Values(page, " href=\"#")) {
    if (ids.count(href) != 1) vorndis::fuzzing::Finding("a link without its target");
  }
  return 0;
}
