// What the parser's stages add to a line's record, and the bytes each addition places in the
// first pass, where a valid expression's undefined labels count as 0 (so its size depends on its
// text alone).
#include "instructions/Instruction_encoding.h"
#include "parse/Line_parser.h"

namespace {

// How many bytes instruction_encoding places for an instruction with a byte value (a byte
// operand, a relative offset or a displacement): the count alone, which its fixed bytes do not
// change.
std::uint8_t bytes_with_byte(const instruction_class_base& instruction) {
  const std::uint8_t n = instruction.number_of_bytes;
  return n >= 2 && n <= 4 ? n : 0;
}

// The bytes a value places in the first pass; an instruction's value is placed with the
// instruction selected before it.
std::uint8_t first_pass_bytes(value_use use, const instruction_class_base* instruction,
                              bool valid) {
  if (!valid) return 0;
  switch (use) {
    case value_use::operand_byte:
    case value_use::relative_target:
      return bytes_with_byte(*instruction);
    case value_use::operand_word:  // with_word: an opcode byte or word, then the word
      return instruction->number_of_bytes == 3 ? 3 : 4;
    case value_use::index_immediate:  // the opcode word, the displacement and the byte
      return 4;
    case value_use::data_byte:
      return 1;
    case value_use::data_word:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

void line_parser::error(line_error code) {
  line_.items.error(code);
}

void line_parser::place(std::initializer_list<std::uint8_t> bytes, bool leading_zero) {
  line_.items.bytes({bytes.begin(), bytes.size()}, leading_zero);
  line_.first_pass_size = static_cast<std::uint16_t>(line_.first_pass_size + bytes.size());
}

void line_parser::place_instruction() {
  const instruction_bytes fixed = instruction_encoding::fixed(*line_.header.instruction);
  if (fixed.count == 1) place({fixed.bytes[0]});
  if (fixed.count == 2) place({fixed.bytes[0], fixed.bytes[1]});
}

// The first pass keeps ORG's and EQU's expressions; the others' values wait for the final pass.
void line_parser::value(value_use use, std::string_view text) {
  kept_expression* kept = nullptr;
  if (use == value_use::origin) {
    line_.sets_origin = true;
    kept = &line_.origin;
  } else if (use == value_use::equ_value) {
    line_.has_equ_value = true;
    kept = &line_.equ_value;
  }
  if (extended()) {
    kept_expression& tokens = kept != nullptr ? *kept : extended_scratch_;
    const bool valid = keep_extended(text, tokens);
    line_.items.extended_value(use, tokens.tokens);
    return add_first_pass_bytes(use, valid);
  }
  const parsed_expression expression = parse_expression(text_, text);
  line_.items.value(use, expression);
  if (kept != nullptr) {
    kept->extended = false;
    kept->strict = expression;
  }
  add_first_pass_bytes(use, expression.syntax_valid());
}

void line_parser::add_first_pass_bytes(value_use use, bool valid) {
  line_.first_pass_size = static_cast<std::uint16_t>(
      line_.first_pass_size + first_pass_bytes(use, line_.header.instruction, valid));
}

void line_parser::place_index_byte() {
  line_.items.index_byte();
  line_.first_pass_size = static_cast<std::uint16_t>(line_.first_pass_size +
                                                     bytes_with_byte(*line_.header.instruction));
}
