// The record that every call of the library's one export fills and returns.
#pragma once

#include <cstdint>

#include "Instruction_element.h"

namespace dll_file_returned_types {

struct stored_instruction_info {
  const Brismore_Asm_instruction_array_dll::instruction_element* element = nullptr;
  std::uint8_t instruction_kind = 0;  // which instruction class the program builds, 0 to 4
  Brismore_Asm_instruction_array_dll::table_text<
      Brismore_Asm_instruction_array_dll::longest_mnemonic>
      mnemonic;
  std::uint8_t directory_group = 0;  // 0 to 2
};

}  // namespace dll_file_returned_types

// The export's name and signature, shared by the library and the loader.
extern "C" {
using Get_next_derived_instruction_function =
    const dll_file_returned_types::stored_instruction_info* (*)();
}
inline constexpr const char* get_next_derived_instruction_name = "Get_next_derived_instruction";
inline constexpr unsigned instruction_element_count = 1115;

// The export itself, for a build that links the table in rather than loading the library.
extern "C" const dll_file_returned_types::stored_instruction_info* Get_next_derived_instruction();
