// Assembles one VORN text file and reports its size, for the benchmark of
// the assembler (bench/assembler-bench.sh runs it under callgrind beside
// vorndis writing the same text). Not installed.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>

#include "vorndis/assembler.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: assemble_file FILE\n");
    return 2;
  }
  // Read into memory that is not cleared first, as vorndis reads its image:
  // clearing 0.8 MB would count as many instructions as bytes.
  std::ifstream file(argv[1], std::ios::binary | std::ios::ate);
  const auto size = static_cast<std::size_t>(file.tellg());
  const std::unique_ptr<char[]> buffer(new char[size]);
  file.seekg(0);
  file.read(buffer.get(), static_cast<std::streamsize>(size));
  const std::string_view text(buffer.get(), size);
  try {
    const vorndis::AssembledImage image = vorndis::Assemble(text, argv[1]);
    std::printf("%zu bytes of text, %zu bytes from %X\n", text.size(), image.bytes.size(), unsigned{image.origin});
  } catch (const vorndis::AssemblyError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
