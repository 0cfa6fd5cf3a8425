// Directives: ORG, EQU, DEFB, DEFW, BYTE and WORD, each with at most one expression.
#include "parse/Language_words.h"
#include "parse/Line_parser.h"

namespace {

bool needs_operand(directive_code code) {
  return code == directive_code::ORG || code == directive_code::EQU ||
         code == directive_code::DEFB || code == directive_code::DEFW;
}

bool extended_only(directive_code code) {
  for (const directive_name& d : directive_names)
    if (d.code == code) return d.extended_only;
  return false;
}

}  // namespace

directive_code directive_of(std::string_view word, bool extended) {
  for (const directive_name& d : directive_names)
    if (d.name == word && (extended || !d.extended_only)) return d.code;
  return directive_code::none;
}

// BYTE and WORD place their zero at once; so do DEFB and DEFW without an operand field.
void line_parser::directive_in_mnemonic_field() {
  const directive_code code = fields_.directive;
  const bool finished = fields_.line_finished;
  line_.header.kind = line_kind::directive;
  // The extended language's own directives take a line that ends here as an empty operand.
  if (finished && extended_only(code)) return extended_directive({});
  if (finished && needs_operand(code)) error(line_error::expression_not_valid);
  if (code == directive_code::BYTE || (finished && code == directive_code::DEFB))
    place({0});
  else if (code == directive_code::WORD || (finished && code == directive_code::DEFW))
    place({0, 0}, true);
}

void line_parser::directive_with_operand(std::string_view operand) {
  const directive_code code = fields_.directive;
  if (code == directive_code::BYTE || code == directive_code::WORD) {
    if (!operand.empty()) error(line_error::expression_not_valid);
    return;
  }
  if (operand.empty()) {
    error(line_error::expression_not_valid);
    return;
  }
  switch (code) {
    case directive_code::ORG:
      return value(value_use::origin, operand);
    case directive_code::EQU:
      return value(value_use::equ_value, operand);
    case directive_code::DEFB:
      return value(value_use::data_byte, operand);
    default:
      return value(value_use::data_word, operand);
  }
}
