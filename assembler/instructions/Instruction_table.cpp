/*
 * Answers look-ups in a built directory: a mnemonic goes through the mnemonic index to its one
 * entry, and an operand pattern goes through that entry's index, or its form without operands, to
 * a position among the entry's sorted objects. The free functions read an object's length, fixed
 * bytes, operands and timing either from the object or from a position into an entry's objects.
 */
#include "instructions/Instruction_table.h"

namespace instruction_table {
namespace {

// An empty pattern stands for the form without operands; null means the entry has no such form.
const std::uint16_t* position_of(const directory_type& entry, std::string_view pattern) {
  if (pattern.empty())
    return entry.operandless.instruction == nullptr ? nullptr : &entry.operandless.position;
  const directory_type::form* found = entry.operand_index.find(pattern);
  return found == nullptr ? nullptr : &found->position;
}

}  // namespace

operand_range directory_type::find_operands(std::string_view pattern) const {
  const std::uint16_t* index = position_of(*this, pattern);
  const operand_position first = instructions->data();
  // Not found gives an empty range at the end of the entry's objects, and found gives a
  // one-element range.
  if (index == nullptr) return {first + instructions->size(), first + instructions->size()};
  return {first + *index, first + *index + 1};
}

bool directory_type::has_operands(std::string_view pattern) const {
  return position_of(*this, pattern) != nullptr;
}

directory_range instruction_directory::find_mnemonic(std::string_view mnemonic) const {
  const entry_location* found = mnemonic_index_.find(mnemonic);
  // An unknown mnemonic gives an empty range at the end of the last group, which is what callers
  // compare against.
  if (found == nullptr) return {groups[group_count - 1].cend(), groups[group_count - 1].cend()};
  const auto first = groups[found->group].cbegin() + found->index;
  return {first, first + 1};
}

// Locations are a group and an index, so this runs once the groups are filled and no longer
// change.
void instruction_directory::index_mnemonics() {
  std::size_t mnemonics = 0;
  for (const auto& group : groups) mnemonics += group.size();
  mnemonic_index_.size_for(mnemonics);
  for (std::uint8_t g = 0; g < group_count; ++g)
    for (std::size_t i = 0; i < groups[g].size(); ++i)
      mnemonic_index_.insert(groups[g][i].mnemonic, {g, static_cast<std::uint8_t>(i)});
}

std::uint16_t first_two_bytes(const instruction_class_base& instruction) {
  // For example, first byte 0xDD and second byte 0x21 give 0xDD21; a one-byte object gives its
  // byte followed by 00.
  return static_cast<std::uint16_t>(instruction.first_byte * 256 + instruction.fixed_second_byte());
}

std::uint8_t byte_after_displacement(const instruction_class_base& instruction) {
  return instruction.fixed_byte_after_displacement();
}

// A position points at a holder, which points at the object, hence the double dereference.
std::uint8_t number_of_bytes(operand_position position) {
  return (*position)->number_of_bytes;
}
std::uint8_t first_byte(operand_position position) {
  return (*position)->first_byte;
}
std::uint16_t first_two_bytes(operand_position position) {
  return first_two_bytes(**position);
}
std::uint8_t byte_after_displacement(operand_position position) {
  return byte_after_displacement(**position);
}
pair_of_vecofchar_cstiter operands(operand_position position) {
  return (*position)->operands();
}
std::string timing(operand_position position) {
  return (*position)->timing();
}

}  // namespace instruction_table
