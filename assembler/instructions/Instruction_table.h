// The instruction directory: every mnemonic of the instruction library with its instruction
// objects, in three groups, sorted once after loading and then only read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Returned_types.h"
#include "Shared_types.h"
#include "instructions/Instruction.h"
#include "instructions/Short_text_index.h"

namespace instruction_table {

// An instruction object; the directory's object store owns it.
using instruction_holder = const instruction_class_base*;
using operand_position = const instruction_holder*;
using operand_range = std::pair<operand_position, operand_position>;

struct directory_type {
  using instructions_held = std::span<const instruction_holder>;

  std::string mnemonic;
  // The mnemonic's objects sorted by operand pattern: a part of the directory's one array of
  // them, so the 68 entries cost no allocation of their own (callgrind, one-line program:
  // loading the directory 556 K -> 528 K instructions, destroying it 47 K -> 25 K).
  const instructions_held* instructions = nullptr;
  // An instruction of `instructions`: its position there and the object itself.
  struct form {
    std::uint16_t position = 0;
    const instruction_class_base* instruction = nullptr;
  };
  // Operand pattern -> form, built once the vector is sorted; the form without operands, asked
  // for on every instruction line, is kept apart.
  short_text_index<form> operand_index;
  form operandless;  // no instruction when the mnemonic has no such form

  // The instruction whose operand pattern is `pattern` (empty: the form without operands), or
  // null. The line assembler asks this for nearly every line, in passes 1 and 4.
  const instruction_class_base* find_form(std::string_view pattern) const {
    if (pattern.empty()) return operandless.instruction;
    const form* found = operand_index.find(pattern);
    return found == nullptr ? nullptr : found->instruction;
  }

  operand_range find_operands(std::string_view pattern) const;
  operand_range find_operands(const vecofchar& pattern) const {
    return find_operands(to_view(pattern));
  }
  operand_range find_operands(const pair_of_vecofchar_cstiter& pattern) const {
    return find_operands(to_view(pattern));
  }
  bool has_operands(std::string_view pattern) const;
  bool has_operands(const vecofchar& pattern) const { return has_operands(to_view(pattern)); }
};

using directory_group = std::vector<directory_type>;
using directory_range = std::pair<directory_group::const_iterator, directory_group::const_iterator>;

inline constexpr unsigned group_count = 3;

// The objects of one directory, in one contiguous block: one per element, of the class its kind
// names.
using instruction_object =
    std::variant<instruction_with_1_byte_and_timing_byte, instruction_with_2_bytes_and_timing_byte,
                 instruction_with_1_byte_and_timing_string,
                 instruction_with_2_bytes_and_timing_string,
                 instruction_with_3_bytes_and_timing_byte>;

class directory_builder;

class instruction_directory {
 public:
  instruction_directory() = default;
  // The entries point into the object store, so a directory moves but is never copied.
  instruction_directory(instruction_directory&&) = default;
  instruction_directory& operator=(instruction_directory&&) = default;
  instruction_directory(const instruction_directory&) = delete;
  instruction_directory& operator=(const instruction_directory&) = delete;

  directory_range find_mnemonic(std::string_view mnemonic) const;
  directory_range find_mnemonic(const pair_of_vecofchar_cstiter& mnemonic) const {
    return find_mnemonic(to_view(mnemonic));
  }
  // The entry of a mnemonic, or null. Asked for every line's mnemonic field.
  const directory_type* entry(std::string_view mnemonic) const {
    const entry_location* found = mnemonic_index_.find(mnemonic);
    return found == nullptr ? nullptr : &groups[found->group][found->index];
  }

  // A number for each instruction object of the directory, and the object of a number: two bytes
  // are what a line's record keeps of the instruction it selected.
  // An object's number is the position of the store's element that holds it.
  std::uint16_t number_of(const instruction_class_base& instruction) const {
    const auto offset = reinterpret_cast<const char*>(&instruction) -
                        reinterpret_cast<const char*>(objects_.data());
    return static_cast<std::uint16_t>(static_cast<std::size_t>(offset) /
                                      sizeof(instruction_object));
  }
  const instruction_class_base& numbered(std::uint16_t number) const {
    return std::visit([](const auto& object) -> const instruction_class_base& { return object; },
                      objects_[number]);
  }

  std::array<directory_group, group_count> groups;

 private:
  friend class directory_builder;  // fills the groups and the store, then indexes them

  void index_mnemonics();

  struct entry_location {
    std::uint8_t group;
    std::uint8_t index;
  };
  short_text_index<entry_location> mnemonic_index_;
  // The objects' texts, and the objects, which refer to the texts without owning them: building
  // and destroying the 1115 objects then counts no references (callgrind, one-line program:
  // 1,039 K -> 1,016 K instructions; destroying the directory at exit 61 K -> 47 K).
  std::shared_ptr<const vecofchar> texts_;
  std::vector<instruction_object> objects_;
  // Every entry's sorted objects one entry after another, and each entry's part of them.
  std::vector<instruction_holder> instructions_;
  std::vector<directory_type::instructions_held> parts_;
};

std::uint8_t number_of_bytes(operand_position position);
std::uint8_t first_byte(operand_position position);
std::uint16_t first_two_bytes(operand_position position);
std::uint8_t byte_after_displacement(operand_position position);
pair_of_vecofchar_cstiter operands(operand_position position);
std::string timing(operand_position position);

// The fixed bytes of any instruction object; 0 where the object has no such byte.
std::uint16_t first_two_bytes(const instruction_class_base& instruction);
std::uint8_t byte_after_displacement(const instruction_class_base& instruction);

}  // namespace instruction_table
