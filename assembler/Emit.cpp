// Emit operations: in passes 1 to 3 they only move the location counter; in the final pass they
// also place the bytes in the object file and keep them for the listing.
#include "Source_file_line.h"

namespace source_file_line {
namespace {

std::uint8_t byte_of(std::int32_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint16_t word_of(std::int32_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

}  // namespace

std::uint16_t line_assembler::begin_emit(std::uint8_t count) {
  line.has_code = true;
  return context_.state.advance_location_counter(count);
}

void line_assembler::emit_byte(std::uint8_t b) {
  if (pass_ != 4) {
    context_.state.increment_location_counter();
    return;
  }
  end_emit(context_.object_file.place_byte(b, begin_emit(1)));
}

void line_assembler::emit_two_bytes(std::uint8_t b1, std::uint8_t b2) {
  if (pass_ != 4) return context_.state.add_to_location_counter(2);
  end_emit(context_.object_file.place_two_bytes(b1, b2, begin_emit(2)));
}

void line_assembler::emit_opcode_word(std::uint16_t w) {
  if (pass_ != 4) return context_.state.add_to_location_counter(2);
  end_emit(context_.object_file.place_opcode_word(w, begin_emit(2)));
}

void line_assembler::emit_data_word(std::uint16_t w) {
  if (pass_ != 4) return context_.state.add_to_location_counter(2);
  end_emit(context_.object_file.place_data_word(w, begin_emit(2)));
}

void line_assembler::emit_byte_and_word(std::uint8_t b, std::uint16_t w) {
  if (pass_ != 4) return context_.state.add_to_location_counter(3);
  end_emit(context_.object_file.place_byte_and_word(b, w, begin_emit(3)));
}

void line_assembler::emit_opcode_word_and_byte(std::uint16_t w, std::uint8_t b) {
  if (pass_ != 4) return context_.state.add_to_location_counter(3);
  end_emit(context_.object_file.place_opcode_word_and_byte(w, b, begin_emit(3)));
}

void line_assembler::emit_opcode_word_and_word(std::uint16_t w1, std::uint16_t w2) {
  if (pass_ != 4) return context_.state.add_to_location_counter(4);
  end_emit(context_.object_file.place_opcode_word_and_word(w1, w2, begin_emit(4)));
}

void line_assembler::emit_opcode_word_and_two_bytes(std::uint16_t w, std::uint8_t b1,
                                                    std::uint8_t b2) {
  if (pass_ != 4) return context_.state.add_to_location_counter(4);
  end_emit(context_.object_file.place_opcode_word_and_two_bytes(w, b1, b2, begin_emit(4)));
}

void line_assembler::emit_instruction() {
  const instruction_class_base& instruction = *line.selected_instruction;
  if (instruction.number_of_bytes == 1)
    emit_byte(instruction.first_byte);
  else if (instruction.number_of_bytes == 2)
    emit_opcode_word(instruction_table::first_two_bytes(instruction));
}

void line_assembler::emit_with_byte_operand(std::int32_t value) {
  const instruction_class_base& instruction = *line.selected_instruction;
  switch (instruction.number_of_bytes) {
    case 2:
      emit_two_bytes(instruction.first_byte, byte_of(value));
      break;
    case 3:
      emit_opcode_word_and_byte(instruction_table::first_two_bytes(instruction), byte_of(value));
      break;
    case 4:
      emit_opcode_word_and_two_bytes(instruction_table::first_two_bytes(instruction),
                                     byte_of(value),
                                     instruction_table::byte_after_displacement(instruction));
      break;
    default:
      break;
  }
}

void line_assembler::emit_with_word_operand(std::int32_t value) {
  const instruction_class_base& instruction = *line.selected_instruction;
  if (instruction.number_of_bytes == 3)
    emit_byte_and_word(instruction.first_byte, word_of(value));
  else
    emit_opcode_word_and_word(instruction_table::first_two_bytes(instruction), word_of(value));
}

void line_assembler::emit_index_immediate(std::int32_t value, std::int32_t displacement) {
  emit_opcode_word_and_two_bytes(instruction_table::first_two_bytes(*line.selected_instruction),
                                 byte_of(displacement), byte_of(value));
}

}  // namespace source_file_line
