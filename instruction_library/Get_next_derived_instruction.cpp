// The library's one export: hands out the table one element per call, with the element's
// mnemonic, directory group and the instruction class the program must build for it.
#include <cstdint>
#include <string_view>

#include "Instruction_table_array.h"
#include "Returned_types.h"

namespace {

using Brismore_Asm_instruction_array_dll::instruction_element;

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// 0..4: one-byte, two-byte or three-byte class family, with a timing byte or a timing text.
std::uint8_t classify(const instruction_element& element) {
  const std::string_view code = element.opcode_pattern;
  const std::size_t length = code.size();
  const bool timing_text = element.timing.size() > 2;
  if (length == 2 || (length == 4 && !is_hex_digit(code[2]))) return timing_text ? 2 : 0;
  if (length == 4 || (length == 6 && !is_hex_digit(code[4])) ||
      (length == 8 && !is_hex_digit(code[6])))
    return timing_text ? 3 : 1;
  return 4;
}

struct iteration_state {
  std::uint16_t element_index = 0;
  std::uint8_t mnemonic_index = 0;
  std::uint16_t remaining_count = 0;
  dll_file_returned_types::stored_instruction_info record;
};

iteration_state state;

// Ensures the table is built while the library loads, not during the first call.
const auto& table_at_load = Brismore_Asm_instruction_array_dll::the_instruction_table();

}  // namespace

extern "C" __attribute__((visibility("default")))
const dll_file_returned_types::stored_instruction_info*
Get_next_derived_instruction() {
  const auto& table = table_at_load;
  if (state.element_index >= table.elements.size()) return nullptr;
  if (state.remaining_count == 0) {
    const auto& info = table.mnemonics[state.mnemonic_index++];
    state.record.mnemonic = info.mnemonic;
    state.record.directory_group = info.directory_group;
    state.remaining_count = info.element_count;
  }
  const instruction_element& element = table.elements[state.element_index++];
  state.record.instruction_kind = classify(element);
  state.record.element = &element;
  --state.remaining_count;
  return &state.record;
}
