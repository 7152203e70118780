// The console and the two files a run works on, as small interfaces so that a
// whole run can take place in memory (tests, fuzzing, benchmarks) or on the
// real console and file system (the executable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorndis {

// An input or output failure that no fatal code covers: reading the image,
// writing the output or the console, reading the console. It ends the run at
// once with exit status 3.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A typed line is kept up to this many characters; the rest of it is read
// and dropped, so that an endless line cannot take all memory.
inline constexpr std::size_t kConsoleLineCapacity = 255;

class Console {
 public:
  virtual ~Console() = default;
  // Writes the text as it stands; line ends are part of the text.
  virtual void Write(std::string_view text) = 0;
  // Reads one line without its line end (LF or CR LF), at most
  // kConsoleLineCapacity characters of it. Returns false at the end of the
  // input, leaving the line empty.
  virtual bool ReadLine(std::string& line) = 0;
  // A warning, written as it stands like any other text unless the console
  // keeps warnings apart from the rest of its record.
  virtual void WriteWarning(std::string_view text) { Write(text); }
  // Everything written reaches the console; throws IoError when it cannot.
  virtual void Flush() {}
  // A line on the error stream, apart from the console's record: warnings
  // about the command line, and the last resort for a report when the
  // console itself cannot be written (a closed pipe, a full device). Never
  // throws.
  virtual void WriteErrorLine(std::string_view /*line*/) noexcept {}
};

// The image, read from its first byte to its end.
class ImageFile {
 public:
  virtual ~ImageFile() = default;
  // Reads up to `capacity` bytes; returns 0 only at the end of the image.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t capacity) = 0;
  // Closes the image and opens it again at its first byte; false on failure.
  virtual bool Reopen() = 0;
  // False when closing failed.
  virtual bool Close() = 0;
};

// The output text file, written in large blocks.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view text) = 0;
  // Everything written reaches the file; false when closing failed.
  virtual bool Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Null when the name names nothing that can be read as a file of bytes.
  virtual std::unique_ptr<ImageFile> OpenImage(const std::string& name) = 0;
  // Creates an empty file (replacing one of that name); null on failure.
  virtual std::unique_ptr<OutputFile> CreateOutput(const std::string& name) = 0;
};

}  // namespace vorndis
