// One decoded instruction, its bytes and the name the analysis gave its
// value, as a Motorola statement that assembles to exactly those bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorndis::motorola {

// The names of a text and their values, to tell whether a name stands for
// the value an operand's bytes hold.
class NameValues {
 public:
  void Define(std::string_view name, std::uint16_t value) { values_.emplace(std::string(name), value); }
  bool Has(std::string_view name, std::uint16_t value) const {
    if (!values_.empty()) {
      const auto found = values_.find(name);
      if (found != values_.end()) return found->second == value;
    }
    return generatedNames_ && GeneratedNameHas(name, value);
  }
  // Names not defined here are taken as the generated ones, which say their
  // value: A_, V_, O_ or I_ and hexadecimal digits.
  void AcceptGeneratedNames() { generatedNames_ = true; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  static bool GeneratedNameHas(std::string_view name, std::uint16_t value);
  std::unordered_map<std::string, std::uint16_t, Hash, std::equal_to<>> values_;
  bool generatedNames_ = false;
};

struct Statement {
  std::string mnemonic;
  std::string operand;
  // False when no Motorola text gives back these bytes (undefined opcodes,
  // post-bytes and register codes, register bits of a program-counter
  // post-byte, an instruction cut off by the image's end): the line is then
  // written as FCB, with the statement in its comment.
  bool keepsBytes = true;
  // The bytes the instruction takes, read from the bytes given (more than
  // they hold when the instruction is cut off).
  std::size_t length = 0;
};

// `name` is the name the analysis wrote for the operand's value (empty for
// none); it is used only where `names` gives it that value.
Statement WriteStatement(std::span<const std::uint8_t> bytes, std::uint16_t address, std::string_view name,
                         const NameValues& names);

// "$" and two or four hexadecimal digits.
std::string HexByte(std::uint8_t value);
std::string HexWord(std::uint16_t value);

// A name that reads as a register in an operand, and so cannot stand there.
bool IsRegisterName(std::string_view name);

}  // namespace vorndis::motorola
