// Directives: ORG, EQU, DEFB, DEFW, BYTE and WORD, each with at most one expression.
#include <array>

#include "Source_file_line.h"

namespace source_file_line {
namespace {

struct directive_name {
  std::string_view name;
  std::uint8_t directive_code;
};

constexpr std::array<directive_name, 6> directive_names = {
    {{"BYTE", BYTE}, {"DEFB", DEFB}, {"DEFW", DEFW}, {"EQU", EQU}, {"ORG", ORG}, {"WORD", WORD}}};

bool needs_operand(std::uint8_t code) {
  return code == ORG || code == EQU || code == DEFB || code == DEFW;
}

}  // namespace

std::uint8_t directive_code_of(std::string_view word) {
  const auto found =
      std::lower_bound(directive_names.begin(), directive_names.end(), word,
                       [](const directive_name& d, std::string_view w) { return d.name < w; });
  return found != directive_names.end() && found->name == word ? found->directive_code
                                                               : std::uint8_t{no_directive};
}

void line_assembler::directive_in_mnemonic_field() {
  const std::uint8_t code = line.directive_code;
  if (pass_ == 1 && code == EQU) ++equ_line_count_;
  if (pass_ == 4) context_.summary.show_directives(decimal_(context_.state.count_directive()));
  if (line.line_finished && needs_operand(code)) error(16);
  if (code == BYTE || (line.line_finished && code == DEFB))
    emit_zero_data(1);
  else if (code == WORD || (line.line_finished && code == DEFW))
    emit_zero_data(2);
}

void line_assembler::directive_with_operand(std::string_view operand) {
  const std::uint8_t code = line.directive_code;
  if (code == BYTE || code == WORD) {
    if (!operand.empty()) error(16);
    return;
  }
  if (operand.empty()) {
    error(16);
    return;
  }
  const expression_value value = evaluate_expression(operand);
  if (code == ORG && value.contains_label)
    error(30);
  else if (value.valid)
    process_directive(value.value, value.uses_location);
  else
    error(16);
}

void line_assembler::process_directive(std::int32_t value, bool uses_location) {
  auto& labels = context_.labels;
  switch (line.directive_code) {
    case EQU: {
      if (line.label_status != labels_handler::label_already_in_table) {
        error(13);
        return;
      }
      // The line's location must reach pass 3 even when this first value is out of range
      // (a forward reference still holding its address); "$" would read 0 there otherwise.
      if (pass_ == 2 && uses_location) labels.save_location(line.label_text);
      if (value < -32768 || value > 65535) {
        error(11);
        return;
      }
      const auto low = static_cast<std::uint16_t>(value & 0xFFFF);
      if (pass_ == 2 || pass_ == 3) {
        if (low != labels.label_value(line.label_text)) {
          labels.set_label_value(line.label_text, low, false, pass_ == 3 ? sweep_ : 0);
          context_.state.request_another_sweep();
        }
      } else if (pass_ == 4 && unsettled_ && sweep_ != 0 &&
                 labels.changed_in_sweep(line.label_text) == sweep_) {
        error(33);
      }
      return;
    }
    case ORG:
      if (pass_ == 2 || pass_ == 3) return;
      if (value < 0 || value > 65535) {
        error(8);
        return;
      }
      context_.state.set_location_counter(static_cast<std::uint16_t>(value));
      if (pass_ == 4) context_.object_file.set_origin(static_cast<std::uint16_t>(value));
      return;
    case DEFB:
      if (pass_ == 2 || pass_ == 3) return;
      if (value < -128 || value > 255) {
        emit_byte(0);
        error(10);
      } else {
        emit_byte(static_cast<std::uint8_t>(value & 0xFF));
      }
      return;
    case DEFW:
      if (pass_ == 2 || pass_ == 3) return;
      if (value < -32768 || value > 65535) {
        emit_data_word(0);
        line.leading_zero = true;
        error(11);
      } else {
        emit_data_word(static_cast<std::uint16_t>(value & 0xFFFF));
        line.leading_zero = (value & 0xFF) == 0;
      }
      return;
    default:
      return;
  }
}

void line_assembler::emit_zero_data(unsigned size) {
  if (size == 1) {
    emit_byte(0);
  } else {
    emit_opcode_word(0);
    line.leading_zero = true;
  }
}

}  // namespace source_file_line
