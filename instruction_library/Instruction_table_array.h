// The instruction table: 1115 elements under 68 mnemonics, constant data of the library.
#pragma once

#include <array>
#include <cstdint>

#include "Instruction_element.h"
#include "Mnemonics_information.h"
#include "Returned_types.h"

namespace Brismore_Asm_instruction_array_dll {

inline constexpr unsigned mnemonic_count = 68;

struct instruction_table {
  std::array<instruction_element, instruction_element_count> elements;
  std::array<mnemonics_info, mnemonic_count> mnemonics;
  // Each element's instruction kind, 0 to 4: the instruction class the program builds for it.
  std::array<std::uint8_t, instruction_element_count> kinds;
};

// The table, worked out when the library is compiled.
const instruction_table& the_instruction_table();

}  // namespace Brismore_Asm_instruction_array_dll
