#include "parse/Expression_syntax.h"

#include "parse/Label_syntax.h"

namespace {

constexpr std::int64_t largest_number = 0xFFFFF;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

expression_term invalid(line_error error) {
  expression_term term;
  term.type = expression_term::kind::invalid;
  term.error = error;
  return term;
}

expression_term number(std::int32_t value) {
  expression_term term;
  term.value = value;
  return term;
}

expression_term decimal(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) {
    if (!is_digit(c)) return invalid(line_error::illegal_decimal_digit);
    if (value <= largest_number) value = value * 10 + (c - '0');
  }
  if (value > largest_number) return invalid(line_error::value_out_of_range);
  return number(static_cast<std::int32_t>(value));
}

// The digits after "#"; none is 0 (a first term straight before its operator, as in "#+1").
expression_term hexadecimal(std::string_view digits) {
  std::uint32_t value = 0;  // wraps harmlessly for more than five digits, refused below
  for (const char c : digits) {
    const bool digit = is_digit(c);
    if (!digit && !(c >= 'A' && c <= 'F')) return invalid(line_error::illegal_hexadecimal_digit);
    value = value * 16 + static_cast<std::uint32_t>(digit ? c - '0' : c - 'A' + 10);
  }
  if (digits.size() > 5) return invalid(line_error::value_out_of_range);
  return number(static_cast<std::int32_t>(value));
}

expression_term label(std::string_view line, std::string_view name) {
  if (name.size() > longest_label) return invalid(line_error::expression_not_valid);
  if (name.size() > 1 && first_illegal_label_character(name) != name.size())
    return invalid(line_error::label_has_illegal_characters);
  expression_term term;
  term.type = expression_term::kind::label;
  term.start = static_cast<std::uint16_t>(name.data() - line.data());
  term.length = static_cast<std::uint8_t>(name.size());
  return term;
}

// A term by its first character.
expression_term term_of(std::string_view line, std::string_view text) {
  const char c = text.empty() ? '\0' : text.front();
  if (is_digit(c)) return decimal(text);
  if (is_letter(c)) return label(line, text);
  if (c == '#') return hexadecimal(text.substr(1));
  if (c == '$') {
    if (text.size() != 1) return invalid(line_error::expression_not_valid);
    expression_term term;
    term.type = expression_term::kind::location;
    return term;
  }
  return invalid(line_error::illegal_character_in_operand);
}

}  // namespace

// Every path returns the one object, so it is built in the caller's place and never copied.
parsed_expression parse_expression(std::string_view line, std::string_view text) {
  parsed_expression expression;
  expression.shape_valid = false;
  const std::size_t n = text.size();
  if (n == 0 || (n == 1 && text[0] == '#')) return expression;
  const std::size_t sign = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (sign == 1 && (n == 1 || (n == 2 && text[1] == '#'))) return expression;
  // The operator is the one "+" or "-" after the sign: two of them, alike or not, are no
  // expression, nor is an operator with nothing or a bare "#" after it.
  std::size_t op = std::string_view::npos;
  if (n > sign + 1) {
    for (std::size_t i = sign; i < n; ++i) {
      if (text[i] != '+' && text[i] != '-') continue;
      if (op != std::string_view::npos) return expression;
      op = i;
    }
    if (op != std::string_view::npos && (op + 1 == n || (op + 2 == n && text[op + 1] == '#')))
      return expression;
  }
  const std::string_view first = text.substr(sign, op == std::string_view::npos ? op : op - sign);
  // An operator straight after the sign: the term starts with an illegal character.
  if (first.empty()) {
    expression.shape_error = line_error::illegal_character_in_operand;
    return expression;
  }
  expression.shape_valid = true;
  expression.negative = sign == 1 && text[0] == '-';
  expression.first = term_of(line, first);
  if (op != std::string_view::npos) {
    expression.operation = text[op];
    expression.second = term_of(line, text.substr(op + 1));
  }
  return expression;
}
