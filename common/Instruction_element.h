// One operand form of one mnemonic, as the instruction library hands it out.
// Compiled into both the library and the program, so both agree on its layout.
#pragma once

#include <string>

namespace Brismore_Asm_instruction_array_dll {

struct instruction_element {
  std::string operand_pattern;  // operand field with values replaced by placeholders
  std::string opcode_pattern;   // two characters per byte: hex pair or placeholder
  std::string timing;           // T-states: "7", or two values with their conditions
};

}  // namespace Brismore_Asm_instruction_array_dll
