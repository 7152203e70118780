// The classes of a flow map written one character per byte, for the flow
// tests: C instruction start, c further instruction byte, D data, W words,
// S string, F fill.
#pragma once

#include <string>

#include "flow/flow_map.h"

namespace vorndis::testing {

inline std::string ClassText(const FlowMap& map) {
  std::string text;
  for (ByteClass kind : map.classes) {
    switch (kind) {
      case ByteClass::kInstructionStart: text += 'C'; break;
      case ByteClass::kInstructionByte: text += 'c'; break;
      case ByteClass::kData: text += 'D'; break;
      case ByteClass::kWords: text += 'W'; break;
      case ByteClass::kString: text += 'S'; break;
      case ByteClass::kFill: text += 'F'; break;
    }
  }
  return text;
}

}  // namespace vorndis::testing
