// The VORN assembler: the text that vorndis and vorn write (plain source or
// a listing, in every mode) back into the bytes of a 6809 memory image.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorndis {

// One source line that placed bytes: where they went and how many.
struct AssembledLine {
  std::uint32_t lineNumber = 0;  // from 1
  std::uint32_t counter = 0;     // the location counter of its first byte
  std::uint32_t byteCount = 0;
};

// The bytes in location-counter order. The counter starts at the first
// .LOC and runs on past FFFF, so an image that wraps (or one larger than
// 64 KB) is one piece; the 16-bit address of a byte is its counter modulo
// 65536.
struct AssembledImage {
  std::uint32_t origin = 0;          // the counter of bytes[0]: the lowest placed byte
  std::vector<std::uint8_t> bytes;   // from origin to the highest placed byte; 0 where nothing was placed
  std::vector<bool> placed;          // one flag per byte of `bytes`
  std::vector<AssembledLine> lines;  // every line that placed bytes, in source order
};

// A fault of the text; what() is "FILE:LINE: message".
class AssemblyError : public std::runtime_error {
 public:
  AssemblyError(std::string_view fileName, std::uint32_t lineNumber, std::string_view message);
  std::uint32_t lineNumber() const { return lineNumber_; }
  const std::string& message() const { return message_; }

 private:
  std::uint32_t lineNumber_;
  std::string message_;
};

// Assembles the whole text (CR LF or LF line ends, TABs or blanks between
// fields; a listing's address and byte columns are checked). `fileName`
// only names the text in error messages. Throws AssemblyError.
AssembledImage Assemble(std::string_view text, std::string_view fileName);

// The listing of `text` in vorndis's listing layout: each line that placed
// bytes gets the address and byte columns in front, every other non-empty
// line three TABs. A listing given as `text` is written anew from its
// source part. Lines end as the text's first line does (LF when it has
// none). `image` is what Assemble made of the same text.
std::string ListingText(std::string_view text, const AssembledImage& image);

}  // namespace vorndis
