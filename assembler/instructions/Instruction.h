// Immutable instruction objects: one per table element, knowing length, fixed bytes and timing.
#pragma once

#include <cstdint>
#include <string>

#include "Shared_types.h"

class instruction_class_base {
 public:
  virtual std::string timing() const = 0;
  virtual ~instruction_class_base() = default;
  // The fixed bytes only some classes hold; 0 for the others. Asked for every emitted
  // instruction, so a virtual call rather than a type test.
  virtual std::uint8_t fixed_second_byte() const { return 0; }
  virtual std::uint8_t fixed_byte_after_displacement() const { return 0; }

  pair_of_vecofchar_cstiter operands() const {
    return {operand_pattern.cbegin(), operand_pattern.cend()};
  }
  std::string_view operand_text() const { return to_view(operand_pattern); }
  const std::string& opcode() const { return opcode_pattern; }

  const vecofchar operand_pattern;
  const std::string opcode_pattern;
  const std::uint8_t number_of_bytes;
  const std::uint8_t first_byte;

 protected:
  instruction_class_base(std::string operands, std::string opcodes);
};

// Hex value of the two characters at `offset`; 0 for placeholders or a short pattern.
std::uint8_t hex_byte_value(const std::string& pattern, std::size_t offset);

class timing_string_mixin {
 public:
  explicit timing_string_mixin(std::string timing) : text(std::move(timing)) {}
  const std::string text;
};

class instruction_with_1_byte_and_timing_byte final : public instruction_class_base {
 public:
  instruction_with_1_byte_and_timing_byte(std::string operands, std::string opcodes,
                                          std::uint8_t timing)
      : instruction_class_base(std::move(operands), std::move(opcodes)), timing_byte(timing) {}
  std::string timing() const override { return std::to_string(timing_byte); }
  const std::uint8_t timing_byte;
};

class instruction_with_1_byte_and_timing_string final : public instruction_class_base {
 public:
  instruction_with_1_byte_and_timing_string(std::string operands, std::string opcodes,
                                            std::string timing)
      : instruction_class_base(std::move(operands), std::move(opcodes)),
        timing_text(std::move(timing)) {}
  std::string timing() const override { return timing_text.text; }
  const timing_string_mixin timing_text;
};

class instruction_with_2_bytes_base : public instruction_class_base {
 public:
  std::uint8_t fixed_second_byte() const override { return second_byte; }
  const std::uint8_t second_byte;

 protected:
  instruction_with_2_bytes_base(std::string operands, std::string opcodes);
};

class instruction_with_2_bytes_and_timing_string final : public instruction_with_2_bytes_base {
 public:
  instruction_with_2_bytes_and_timing_string(std::string operands, std::string opcodes,
                                             std::string timing)
      : instruction_with_2_bytes_base(std::move(operands), std::move(opcodes)),
        timing_text(std::move(timing)) {}
  std::string timing() const override { return timing_text.text; }
  const timing_string_mixin timing_text;
};

class instruction_with_2_bytes_and_timing_byte_base : public instruction_with_2_bytes_base {
 public:
  std::string timing() const override { return std::to_string(timing_byte); }
  const std::uint8_t timing_byte;

 protected:
  instruction_with_2_bytes_and_timing_byte_base(std::string operands, std::string opcodes,
                                                std::uint8_t timing)
      : instruction_with_2_bytes_base(std::move(operands), std::move(opcodes)),
        timing_byte(timing) {}
};

class instruction_with_2_bytes_and_timing_byte final
    : public instruction_with_2_bytes_and_timing_byte_base {
 public:
  instruction_with_2_bytes_and_timing_byte(std::string operands, std::string opcodes,
                                           std::uint8_t timing)
      : instruction_with_2_bytes_and_timing_byte_base(std::move(operands), std::move(opcodes),
                                                      timing) {}
};

class instruction_with_3_bytes_and_timing_byte final
    : public instruction_with_2_bytes_and_timing_byte_base {
 public:
  instruction_with_3_bytes_and_timing_byte(std::string operands, std::string opcodes,
                                           std::uint8_t timing);
  std::uint8_t fixed_byte_after_displacement() const override { return byte_after_displacement; }
  const std::uint8_t byte_after_displacement;
};
