/*
 * Gives an instruction object a character store of its own and reads its operand pattern back as
 * iterators into whichever store the object holds.
 */
#include "instructions/Instruction.h"

instruction_texts instruction_texts::own(std::string_view operands, std::string_view opcodes,
                                         std::string_view timing) {
  auto store = std::make_shared<vecofchar>(operands.begin(), operands.end());
  store->insert(store->end(), opcodes.begin(), opcodes.end());
  store->insert(store->end(), timing.begin(), timing.end());
  // The store holds only this object's texts, so they start at offset 0 in the order operands,
  // opcodes, timing.
  return {std::move(store), 0, static_cast<std::uint8_t>(operands.size()),
          static_cast<std::uint8_t>(opcodes.size()), static_cast<std::uint8_t>(timing.size())};
}

pair_of_vecofchar_cstiter instruction_class_base::operands() const {
  const auto first = store_->cbegin() + operands_offset_;
  return {first, first + operands_length_};
}
