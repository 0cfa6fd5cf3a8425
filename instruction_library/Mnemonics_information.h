// One record per mnemonic: its name, how many consecutive table elements it owns and the
// directory group the program files it in.
#pragma once

#include <cstdint>

#include "Instruction_element.h"

namespace Brismore_Asm_instruction_array_dll {

struct mnemonics_info {
  table_text<longest_mnemonic> mnemonic;
  std::uint16_t element_count = 0;
  std::uint8_t directory_group = 0;
};

}  // namespace Brismore_Asm_instruction_array_dll
