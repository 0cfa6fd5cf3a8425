#include "instructions/Instruction.h"

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::uint8_t hex_byte_value(const std::string& pattern, std::size_t offset) {
  if (offset >= pattern.size()) return 0;
  const int high = hex_digit_value(pattern[offset]);
  if (high < 0) return 0;
  const int low = offset + 1 < pattern.size() ? hex_digit_value(pattern[offset + 1]) : -1;
  return static_cast<std::uint8_t>(low < 0 ? high : high * 16 + low);
}

instruction_class_base::instruction_class_base(std::string operands, std::string opcodes)
    : operand_pattern(operands.begin(), operands.end()),
      opcode_pattern(std::move(opcodes)),
      number_of_bytes(static_cast<std::uint8_t>(opcode_pattern.size() / 2)),
      first_byte(hex_byte_value(opcode_pattern, 0)) {}

instruction_with_2_bytes_base::instruction_with_2_bytes_base(std::string operands,
                                                             std::string opcodes)
    : instruction_class_base(std::move(operands), std::move(opcodes)),
      second_byte(hex_byte_value(opcode_pattern, 2)) {}

instruction_with_3_bytes_and_timing_byte::instruction_with_3_bytes_and_timing_byte(
    std::string operands, std::string opcodes, std::uint8_t timing)
    : instruction_with_2_bytes_and_timing_byte_base(std::move(operands), std::move(opcodes),
                                                    timing),
      byte_after_displacement(hex_byte_value(opcode_pattern, 6)) {}
