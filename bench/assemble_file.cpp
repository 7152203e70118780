// Assembles one VORN text file and reports its size, for the benchmark of
// the assembler (bench/assembler-bench.sh runs it under callgrind beside
// vorndis writing the same text). Not installed.
#include <cstdio>
#include <fstream>
#include <string>

#include "vorndis/assembler.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: assemble_file FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  try {
    const vorndis::AssembledImage image = vorndis::Assemble(text, argv[1]);
    std::printf("%zu bytes of text, %zu bytes from %X\n", text.size(), image.bytes.size(), unsigned{image.origin});
  } catch (const vorndis::AssemblyError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
