// Evaluating a parsed expression against the label table. Which value "$" takes and what an
// undefined label does depend on the pass; the run says which with the rules it passes, so the
// evaluator itself knows no pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"
#include "parse/Expression_syntax.h"
#include "resolve/Labels.h"

// The result of evaluating an expression.
struct expression_value {
  // Wide enough for every value of the extended language (-2147483648 to 4294967295).
  std::int64_t value = 0;
  bool valid = false;
  bool contains_label = false;   // a label of the table was read
  bool uses_location = false;    // "$" was read
  bool undefined_label = false;  // a label was not defined (a relative jump then places offset 0)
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
  // The label a local label (".LOOP") of the line belongs to; empty when the line has none.
  std::string_view scope;
  // A value that sizes a line: every label it names must have its final value in the first pass
  // (an address above, or an EQU above that took its value there).
  bool first_pass_values_only = false;
};

// The labels an evaluation read, in order: an EQU line's sweeps revisit it when one changes.
using labels_read = std::vector<const labels_handler::data*>;

class expression_evaluator {
 public:
  explicit expression_evaluator(const labels_handler::label_table& labels) : labels_(labels) {}

  // Evaluates `expression` of `line` (whose characters its labels are); its errors, in order, go
  // to `errors` and the labels it read to `reads`, each unless it is null.
  expression_value evaluate(const parsed_expression& expression, std::string_view line,
                            const evaluation_rules& rules, std::vector<line_error>* errors,
                            labels_read* reads) const;
  // The same for an expression of the extended language (its tokens, parse/Extended_expression.h).
  // Values are 64 bits wide and must stay within -2147483648 and 4294967295 at every step; an
  // error of a value (an undefined label, a value out of range, a division by zero, a shift out of
  // range) gives 0 and leaves the expression valid, so that its size never depends on a value.
  expression_value evaluate_extended(std::span<const std::uint8_t> tokens, std::string_view line,
                                     const evaluation_rules& rules, std::vector<line_error>* errors,
                                     labels_read* reads) const;
  // Either kind, kept from the parse.
  expression_value evaluate(const kept_expression& expression, std::string_view line,
                            const evaluation_rules& rules, std::vector<line_error>* errors,
                            labels_read* reads) const {
    return expression.extended ? evaluate_extended(expression.tokens, line, rules, errors, reads)
                               : evaluate(expression.strict, line, rules, errors, reads);
  }

 private:
  // The record of a label the expression names, or null when there is none.
  const labels_handler::data* find_label(std::string_view name, const evaluation_rules& rules,
                                         std::string& qualified) const;

  const labels_handler::label_table& labels_;
};
