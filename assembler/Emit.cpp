// Emit operations: the bytes go into the line's result, in every pass, and the location counter
// moves past them. The run places them in the outputs in the final pass.
#include "Source_file_line.h"

namespace source_file_line {
namespace {

// Keeps the low 8 bits, so a negative value wraps to its two's complement byte: -1 gives 0xFF, and
// 0x1234 gives 0x34.
std::uint8_t byte_of(std::int32_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
// Keeps the low 16 bits: -2 gives 0xFFFE.
std::uint16_t word_of(std::int32_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

}  // namespace

void line_assembler::emit_bytes(std::initializer_list<std::uint8_t> bytes) {
  line_result& r = result_;
  // Marks where this call's bytes begin in the line's result, and the location counter wraps at 16
  // bits: 0xFFFF plus 2 bytes gives 0x0001.
  r.listed_bytes_from = r.byte_count;
  for (const std::uint8_t b : bytes) r.bytes[r.byte_count++] = b;
  context_.state.location_counter =
      static_cast<std::uint16_t>(context_.state.location_counter + bytes.size());
}

void line_assembler::emit_instruction() {
  const instruction_class_base& instruction = *result_.instruction;
  // Only one- and two-byte operandless forms emit anything; any other byte count emits nothing.
  if (instruction.number_of_bytes == 1)
    emit_byte(instruction.first_byte);
  else if (instruction.number_of_bytes == 2)
    emit_opcode_word(instruction_table::first_two_bytes(instruction));
}

void line_assembler::emit_with_byte_operand(std::int32_t value) {
  const instruction_class_base& instruction = *result_.instruction;
  if (instruction.number_of_bytes == 2) {
    emit_bytes({instruction.first_byte, byte_of(value)});
    return;
  }
  // The three- and four-byte forms start with a two-byte opcode, high byte first; the four-byte
  // form puts a table byte after the operand byte.
  const std::uint16_t opcode = instruction_table::first_two_bytes(instruction);
  if (instruction.number_of_bytes == 3)
    emit_bytes({high_byte(opcode), low_byte(opcode), byte_of(value)});
  else if (instruction.number_of_bytes == 4)
    emit_bytes({high_byte(opcode), low_byte(opcode), byte_of(value),
                instruction_table::byte_after_displacement(instruction)});
}

void line_assembler::emit_with_word_operand(std::int32_t value) {
  const instruction_class_base& instruction = *result_.instruction;
  const std::uint16_t word = word_of(value);
  // The word goes low byte first: 0x1234 emits 34 12, after one opcode byte or, for any other
  // length, after a two-byte opcode.
  if (instruction.number_of_bytes == 3) {
    emit_bytes({instruction.first_byte, low_byte(word), high_byte(word)});
  } else {
    const std::uint16_t opcode = instruction_table::first_two_bytes(instruction);
    emit_bytes({high_byte(opcode), low_byte(opcode), low_byte(word), high_byte(word)});
  }
}

void line_assembler::emit_index_immediate(std::int32_t value, std::int32_t displacement) {
  const std::uint16_t opcode = instruction_table::first_two_bytes(*result_.instruction);
  // The displacement byte comes before the immediate byte.
  emit_bytes({high_byte(opcode), low_byte(opcode), byte_of(displacement), byte_of(value)});
}

}  // namespace source_file_line
