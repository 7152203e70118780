// html_page_tool: the HTML page of a listing file, for the browser test,
// the screenshot and the load benchmark (the map's classes are read back
// from the listing's lines).
//   html_page_tool TITLE LISTING OUTPUT BASE SIZE [ENTRY ...]   (BASE, SIZE and ENTRY in hex)
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "html/html_page.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFileError = 1;

unsigned long Hex(const char* text) { return std::stoul(text, nullptr, 16); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() < 5) {
    std::cerr << "usage: html_page_tool TITLE LISTING OUTPUT BASE SIZE [ENTRY ...] (hex)\n";
    return kUsageError;
  }
  std::ifstream listingFile(arguments[1], std::ios::binary);
  std::ostringstream listing;
  listing << listingFile.rdbuf();
  if (!listingFile) {
    std::cerr << "html_page_tool: cannot read " << arguments[1] << "\n";
    return kFileError;
  }
  vorndis::HtmlInput input;
  input.title = arguments[0];
  input.listing = listing.str();
  input.base = static_cast<std::uint16_t>(Hex(argv[4]));
  input.classes = vorndis::ClassesFromListing(input.listing, input.base, Hex(argv[5]));
  for (int i = 6; i < argc; ++i) input.entries.push_back(static_cast<std::uint16_t>(Hex(argv[i])));
  std::ofstream page(arguments[2], std::ios::binary);
  page << vorndis::WriteHtmlPage(input);
  page.close();
  if (!page) {
    std::cerr << "html_page_tool: cannot write " << arguments[2] << "\n";
    return kFileError;
  }
  return 0;
}
