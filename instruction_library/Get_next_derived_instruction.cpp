// The library's one export: hands out the table one element per call, with the element's
// mnemonic, directory group and the instruction class the program must build for it (classified
// when the library was compiled).
#include <cstdint>

#include "Instruction_table_array.h"
#include "Returned_types.h"

namespace {

// Zero when the library is loaded (constant data, no initialiser runs).
struct iteration_state {
  std::uint16_t element_index = 0;
  std::uint8_t mnemonic_index = 0;
  std::uint16_t remaining_count = 0;
  dll_file_returned_types::stored_instruction_info record;
};

constinit iteration_state state;

}  // namespace

extern "C" __attribute__((visibility("default")))
const dll_file_returned_types::stored_instruction_info*
Get_next_derived_instruction() {
  const auto& table = Brismore_Asm_instruction_array_dll::the_instruction_table();
  if (state.element_index >= table.elements.size()) return nullptr;
  if (state.remaining_count == 0) {
    const auto& info = table.mnemonics[state.mnemonic_index++];
    state.record.mnemonic = info.mnemonic;
    state.record.directory_group = info.directory_group;
    state.remaining_count = info.element_count;
  }
  state.record.instruction_kind = table.kinds[state.element_index];
  state.record.element = &table.elements[state.element_index++];
  --state.remaining_count;
  return &state.record;
}
