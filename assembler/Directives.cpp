// Directives: ORG, EQU, DEFB, DEFW, BYTE and WORD, each with at most one expression.
#include <array>

#include "Source_file_line.h"

namespace source_file_line {
namespace {

struct directive_name {
  std::string_view name;
  std::uint8_t directive_code;
};

// Searched in order by directive_code_of; a word that is not here gives no_directive.
constexpr std::array<directive_name, 6> directive_names = {
    {{"BYTE", BYTE}, {"DEFB", DEFB}, {"DEFW", DEFW}, {"EQU", EQU}, {"ORG", ORG}, {"WORD", WORD}}};

// BYTE and WORD take no operand; the other four need one.
bool needs_operand(std::uint8_t code) {
  return code == ORG || code == EQU || code == DEFB || code == DEFW;
}

}  // namespace

std::uint8_t directive_code_of(std::string_view word) {
  for (const directive_name& d : directive_names)
    if (d.name == word) return d.directive_code;
  return no_directive;
}

// Runs when nothing follows the directive. BYTE and WORD reserve a zero byte or word. A bare DEFB
// or DEFW is an error but still emits a zero, so later addresses do not shift between passes.
void line_assembler::directive_in_mnemonic_field() {
  const std::uint8_t code = line.directive_code;
  result_.kind = line_kind::directive;
  if (line.line_finished && needs_operand(code)) error(line_error::expression_not_valid);
  if (code == BYTE || (line.line_finished && code == DEFB))
    emit_zero_data(1);
  else if (code == WORD || (line.line_finished && code == DEFW))
    emit_zero_data(2);
}

void line_assembler::directive_with_operand(std::string_view operand) {
  const std::uint8_t code = line.directive_code;
  // Any operand after BYTE or WORD is an error and emits nothing.
  if (code == BYTE || code == WORD) {
    if (!operand.empty()) error(line_error::expression_not_valid);
    return;
  }
  if (operand.empty()) {
    error(line_error::expression_not_valid);
    return;
  }
  const expression_value value = evaluate_expression(operand);
  // An ORG value must not depend on labels; a valid value that does is still refused.
  if (code == ORG && value.contains_label)
    error(line_error::origin_contains_label);
  else if (value.valid)
    process_directive(value.value, value.uses_location);
  else
    error(line_error::expression_not_valid);
}

void line_assembler::process_directive(std::int32_t value, bool uses_location) {
  auto& labels = context_.labels;
  auto& state = context_.state;
  switch (line.directive_code) {
    case EQU: {
      // The label must already be in the table from pass 1, so EQU only sets a value and never
      // defines a label.
      if (line.label_status != labels_handler::label_already_in_table &&
          line.label_status != labels_handler::label_defined_twice) {
        error(line_error::no_label_to_give_value);
        return;
      }
      // The line's location must reach pass 3 even when this first value is out of range
      // (a forward reference still holding its address); "$" would read 0 there otherwise.
      if (pass() == 2 && uses_location) labels.save_location(line.label_text);
      // Accepts signed and unsigned words: -1 is stored as 0xFFFF.
      if (value < -32768 || value > 65535) {
        error(line_error::word_out_of_range);
        return;
      }
      const auto low = static_cast<std::uint16_t>(value & 0xFFFF);
      // A changed value records the sweep that changed it (0 in pass 2) and requests another
      // sweep. Once the sweeps stop unsettled, any EQU whose label last changed in the final sweep
      // is reported.
      if (equ_pass()) {
        if (low != labels.label_value(line.label_text)) {
          labels.set_label_value(line.label_text, low, false, pass() == 3 ? state.sweep : 0);
          state.another_sweep = true;
        }
      } else if (state.unsettled && state.sweep != 0 &&
                 labels.changed_in_sweep(line.label_text) == state.sweep) {
        error(line_error::label_does_not_settle);
      }
      return;
    }
    case ORG:
      if (value < 0 || value > 65535) {
        error(line_error::location_out_of_range);
        return;
      }
      state.location_counter = static_cast<std::uint16_t>(value);
      result_.sets_origin = true;
      result_.origin = state.location_counter;
      return;
    case DEFB:
      // Accepts -128 to 255, so -1 emits 0xFF. An out-of-range value still emits a zero byte, so
      // the location counter advances as it would for a valid value.
      if (value < -128 || value > 255) {
        emit_byte(0);
        error(line_error::byte_out_of_range);
      } else {
        emit_byte(static_cast<std::uint8_t>(value & 0xFF));
      }
      return;
    case DEFW:
      if (value < -32768 || value > 65535) {
        emit_data_word(0);
        result_.leading_zero = true;
        error(line_error::word_out_of_range);
      } else {
        emit_data_word(static_cast<std::uint16_t>(value & 0xFFFF));
        // Set when the low byte is zero: 0x1200 sets it, and 0x1201 does not.
        result_.leading_zero = (value & 0xFF) == 0;
      }
      return;
    default:
      return;
  }
}

// A size of 1 emits one zero byte; any other size emits a zero word, whose low byte is zero.
void line_assembler::emit_zero_data(unsigned size) {
  if (size == 1) {
    emit_byte(0);
  } else {
    emit_opcode_word(0);
    result_.leading_zero = true;
  }
}

}  // namespace source_file_line
