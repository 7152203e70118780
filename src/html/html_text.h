// Text for HTML: every character that could end a text or an attribute value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorndis {

// Appends `text` with & < > " as character references (attribute values are always in double quotes).
void AppendEscaped(std::string& out, std::string_view text);

// Appends AddressId(address) without making a string of it.
void AppendAddressId(std::string& out, std::uint16_t address);

// The id of the listing line at `address`: "a-" and four hex digits (a
// name never holds '-', so it cannot meet a label's id).
std::string AddressId(std::uint16_t address);

// Four upper-case hex digits.
std::string HexWord(std::uint16_t value);

}  // namespace vorndis
