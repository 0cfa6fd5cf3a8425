// Expressions: an optional sign and one or two terms joined by "+" or "-". Terms are decimal
// numbers, "#" hexadecimal numbers, labels and "$".
#include "Source_file_line.h"

namespace source_file_line {
namespace {

constexpr std::int64_t largest_number = 0xFFFFF;
constexpr std::size_t longest_label = 13;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::int32_t line_assembler::parse_decimal(std::string_view digits, expression_value& result) {
  std::int64_t value = 0;
  for (char c : digits) {
    if (!is_digit(c)) {
      error(line_error::illegal_decimal_digit);
      result.valid = false;
      return 0;
    }
    if (value <= largest_number) value = value * 10 + (c - '0');
  }
  if (value > largest_number) {
    error(line_error::value_out_of_range);
    result.valid = false;
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t line_assembler::parse_hex(std::string_view digits, expression_value& result) {
  std::int32_t value = 0;
  for (char c : digits) {
    if (!is_digit(c) && !(c >= 'A' && c <= 'F')) {
      error(line_error::illegal_hexadecimal_digit);
      result.valid = false;
      return 0;
    }
  }
  if (digits.size() > 5) {
    error(line_error::value_out_of_range);
    result.valid = false;
    return 0;
  }
  for (char c : digits) value = value * 16 + (is_digit(c) ? c - '0' : c - 'A' + 10);
  return value;
}

bool line_assembler::check_label_characters(std::string_view label) {
  if (label.size() <= 1) return false;
  if (labels_handler::first_illegal_label_character(label) == label.size()) return false;
  error(line_error::label_has_illegal_characters);
  return true;
}

std::int32_t line_assembler::location_value() {
  // "$" in an EQU line of pass 2 or 3 is the location the line's label was first given.
  if (!equ_pass()) return context_.state.location_counter;
  if (line.label_text.empty()) return 0;
  if (pass() == 2) return context_.labels.label_value(line.label_text);
  return context_.labels.saved_location(line.label_text);
}

// Evaluates one term into `value`. Returns false when the whole expression ends at once with
// the result 0 (an undefined label after pass 1); errors clear result.valid.
bool line_assembler::evaluate_term(std::string_view term, bool first, expression_value& result,
                                   std::int32_t& value) {
  value = 0;
  const char c = term.empty() ? '\0' : term.front();
  if (is_digit(c)) {
    value = parse_decimal(term, result);
  } else if (is_letter(c)) {
    if (term.size() > longest_label) {
      error(line_error::expression_not_valid);
      result.valid = false;
    } else if (check_label_characters(term)) {
      result.valid = false;
    } else if (const auto found = context_.labels.find_label(term)) {
      value = *found;
      result.contains_label = true;
      if (line.labels_read_count < line.labels_read.size())
        line.labels_read[line.labels_read_count++] = term;
    } else {
      line.undefined_label_used = true;
      error(line_error::label_not_defined);
      // Pass 1 goes on with 0 for a first term; everything else ends the expression with 0.
      if (pass() != 1 || !first) return false;
    }
  } else if (c == '#') {
    value = parse_hex(term.substr(1), result);
  } else if (c == '$') {
    if (term.size() != 1) {
      error(line_error::expression_not_valid);
      result.valid = false;
    } else {
      result.uses_location = true;
      value = location_value();
    }
  } else {
    error(line_error::illegal_character_in_operand);
    result.valid = false;
  }
  return true;
}

expression_value line_assembler::evaluate_expression(std::string_view text) {
  expression_value result;
  auto invalid = [&] {
    error(line_error::expression_not_valid);
    return expression_value{};
  };
  if (text.empty() || text == "#") return invalid();
  const std::size_t sign = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (sign == 1 && (text.size() == 1 || text.substr(1) == "#")) return invalid();
  std::size_t op = std::string_view::npos;
  if (text.size() > sign + 1) {
    const std::size_t minus = text.find('-', sign);
    const std::size_t plus = text.find('+', sign);
    if (minus != std::string_view::npos && plus != std::string_view::npos) return invalid();
    op = minus != std::string_view::npos ? minus : plus;
    if (op != std::string_view::npos) {
      if (text.find(text[op], op + 1) != std::string_view::npos) return invalid();
      const std::string_view rest = text.substr(op + 1);
      if (rest.empty() || rest == "#") return invalid();
    }
  }
  result.valid = true;
  const std::string_view first_term =
      text.substr(sign, op == std::string_view::npos ? op : op - sign);
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  if (first_term.empty()) {
    // An operator straight after the sign: the term starts with an illegal character.
    error(line_error::illegal_character_in_operand);
    return {};
  }
  if (!evaluate_term(first_term, true, result, first_value))
    return {0, true, result.contains_label, result.uses_location};
  if (!result.valid) return {};
  if (op != std::string_view::npos) {
    if (!evaluate_term(text.substr(op + 1), false, result, second_value))
      return {0, true, result.contains_label, result.uses_location};
    // A label in the first term still counts: ORG reports it even when the rest is invalid.
    if (!result.valid) return {0, false, result.contains_label, result.uses_location};
  }
  if (sign == 1 && text[0] == '-') first_value = -first_value;
  if (op == std::string_view::npos)
    result.value = first_value;
  else
    result.value = text[op] == '+' ? first_value + second_value : first_value - second_value;
  return result;
}

}  // namespace source_file_line
