// Evaluating a parsed expression against the label table. Which value "$" takes and what an
// undefined label does depend on the pass; the run says which with the rules it passes, so the
// evaluator itself knows no pass.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"
#include "parse/Expression_syntax.h"
#include "resolve/Labels.h"

// The result of evaluating an expression.
struct expression_value {
  std::int32_t value = 0;
  bool valid = false;
  bool contains_label = false;  // a label of the table was read
  bool uses_location = false;   // "$" was read
};

struct evaluation_rules {
  // The first pass reads an undefined label in the first term as 0 and goes on; otherwise an
  // undefined label ends the expression at once with 0 (still valid).
  bool undefined_first_term_goes_on = false;
  // What "$" stands for: the location counter, or (in the EQU lines of the sweeps) the value or
  // the saved location of the line's own label (0 when the line has none).
  enum class location_source : std::uint8_t { counter, own_label_value, own_saved_location };
  location_source location = location_source::counter;
  std::uint16_t counter = 0;
  std::string_view own_label;
};

// What one evaluation read besides the value: the first two labels found, and whether a label
// was not defined (relative jumps then place offset 0).
struct evaluation_reads {
  std::array<const labels_handler::data*, 2> labels{};
  bool undefined_label = false;
};

class expression_evaluator {
 public:
  explicit expression_evaluator(const labels_handler::label_table& labels) : labels_(labels) {}

  // Evaluates `expression` of `line` (whose characters its labels are); its errors, in order, go
  // to `errors` unless it is null.
  expression_value evaluate(const parsed_expression& expression, std::string_view line,
                            const evaluation_rules& rules, std::vector<line_error>* errors,
                            evaluation_reads& reads) const;

 private:
  const labels_handler::label_table& labels_;
};
