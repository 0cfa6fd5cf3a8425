// The instruction table: 1115 elements under 68 mnemonics, built when the library is loaded.
#pragma once

#include <array>

#include "Instruction_element.h"
#include "Mnemonics_information.h"
#include "Returned_types.h"

namespace Brismore_Asm_instruction_array_dll {

inline constexpr unsigned mnemonic_count = 68;

struct instruction_table {
  std::array<instruction_element, instruction_element_count> elements;
  std::array<mnemonics_info, mnemonic_count> mnemonics;
};

// The table, set up on first use (during the library's static initialisation).
const instruction_table& the_instruction_table();

}  // namespace Brismore_Asm_instruction_array_dll
