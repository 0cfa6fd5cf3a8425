// The bytes an instruction places with its values: its fixed bytes (opcode words high byte
// first), then a byte value, a word value (low byte first) or a displacement and a byte. The
// parser sizes lines with these and the encoder places them.
#pragma once

#include <array>
#include <cstdint>

#include "instructions/Instruction.h"
#include "instructions/Instruction_table.h"

struct instruction_bytes {
  std::array<std::uint8_t, 4> bytes{};
  std::uint8_t count = 0;
};

namespace instruction_encoding {

inline std::uint8_t high_byte(std::uint16_t w) {
  return static_cast<std::uint8_t>(w >> 8);
}
inline std::uint8_t low_byte(std::uint16_t w) {
  return static_cast<std::uint8_t>(w & 0xFF);
}

// An instruction without a value: one byte, or an opcode word; nothing for a longer one.
inline instruction_bytes fixed(const instruction_class_base& instruction) {
  if (instruction.number_of_bytes == 1) return {{instruction.first_byte}, 1};
  if (instruction.number_of_bytes == 2) {
    const std::uint16_t opcode = instruction_table::first_two_bytes(instruction);
    return {{high_byte(opcode), low_byte(opcode)}, 2};
  }
  return {};
}

// An instruction with a byte value (a byte operand, a relative offset or a displacement), and
// the byte after the displacement of an indexed bit operation.
inline instruction_bytes with_byte(const instruction_class_base& instruction, std::uint8_t value) {
  if (instruction.number_of_bytes == 2) return {{instruction.first_byte, value}, 2};
  const std::uint16_t opcode = instruction_table::first_two_bytes(instruction);
  if (instruction.number_of_bytes == 3) return {{high_byte(opcode), low_byte(opcode), value}, 3};
  if (instruction.number_of_bytes == 4)
    return {{high_byte(opcode), low_byte(opcode), value,
             instruction_table::byte_after_displacement(instruction)},
            4};
  return {};
}

inline instruction_bytes with_word(const instruction_class_base& instruction, std::uint16_t value) {
  if (instruction.number_of_bytes == 3)
    return {{instruction.first_byte, low_byte(value), high_byte(value)}, 3};
  const std::uint16_t opcode = instruction_table::first_two_bytes(instruction);
  return {{high_byte(opcode), low_byte(opcode), low_byte(value), high_byte(value)}, 4};
}

// (IX+d),n: the opcode word, the displacement, the byte.
inline instruction_bytes with_displacement_and_byte(const instruction_class_base& instruction,
                                                    std::uint8_t displacement, std::uint8_t value) {
  const std::uint16_t opcode = instruction_table::first_two_bytes(instruction);
  return {{high_byte(opcode), low_byte(opcode), displacement, value}, 4};
}

}  // namespace instruction_encoding
