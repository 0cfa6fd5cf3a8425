// An expression as a source line writes it, cut up once: an optional sign, one or two terms and
// the operator between them, with the errors its text holds. Evaluating it needs only the label
// values and the location (encode/Expression_evaluator.h), so the later passes never read the
// expression's characters again, except for the names of its labels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"

struct expression_term {
  enum class kind : std::uint8_t {
    number,    // a decimal or "#" hexadecimal number: `value`
    label,     // a label of legal characters, at most 13: `start` and `length` in the line
    location,  // "$"
    invalid,   // a term whose text is wrong: `error` says how
  };
  kind type = kind::number;
  line_error error = line_error::expression_not_valid;
  std::uint16_t start = 0;
  std::uint8_t length = 0;
  std::int32_t value = 0;
};

struct parsed_expression {
  // An expression whose shape is wrong (an empty one, two operators, an operator at the end) is
  // this error alone: no term of it is looked at.
  bool shape_valid = true;
  line_error shape_error = line_error::expression_not_valid;
  bool negative = false;
  char operation = 0;  // '+', '-' or 0 for a single term
  expression_term first;
  expression_term second;

  // Whether no text of it is wrong: the first pass, which counts an undefined label as 0, finds
  // such an expression valid whatever its labels hold.
  bool syntax_valid() const {
    return shape_valid && first.type != expression_term::kind::invalid &&
           (operation == 0 || second.type != expression_term::kind::invalid);
  }
};

// Cuts `text` (a part of `line`, which the label positions count from) into its terms.
parsed_expression parse_expression(std::string_view line, std::string_view text);

// An expression whose value the first pass or the sweeps need, kept from the parse: the strict
// language's, or the extended language's tokens (parse/Extended_expression.h).
struct kept_expression {
  bool extended = false;
  parsed_expression strict;
  std::vector<std::uint8_t> tokens;
};
