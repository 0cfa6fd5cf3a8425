#include "resolve/Expression_evaluator.h"

namespace {

std::int32_t location_value(const labels_handler::label_table& labels,
                            const evaluation_rules& rules) {
  using source = evaluation_rules::location_source;
  if (rules.location == source::counter) return rules.counter;
  if (rules.own_label.empty()) return 0;
  if (rules.location == source::own_label_value) return labels.label_value(rules.own_label);
  return labels.saved_location(rules.own_label);
}

}  // namespace

expression_value expression_evaluator::evaluate(const parsed_expression& expression,
                                                std::string_view line,
                                                const evaluation_rules& rules,
                                                std::vector<line_error>* errors,
                                                evaluation_reads& reads) const {
  const auto error = [errors](line_error code) {
    if (errors != nullptr) errors->push_back(code);
  };
  if (!expression.shape_valid) {
    error(expression.shape_error);
    return {};
  }
  expression_value result;
  result.valid = true;
  std::size_t labels_read = 0;
  // One term's value; false when the whole expression ends at once with 0 (an undefined label).
  const auto term = [&](const expression_term& t, bool first, std::int32_t& value) {
    value = 0;
    switch (t.type) {
      case expression_term::kind::number:
        value = t.value;
        break;
      case expression_term::kind::invalid:
        error(t.error);
        result.valid = false;
        break;
      case expression_term::kind::label:
        if (const labels_handler::data* found =
                labels_.find_record(line.substr(t.start, t.length))) {
          value = found->value;
          result.contains_label = true;
          if (labels_read < reads.labels.size()) reads.labels[labels_read++] = found;
        } else {
          reads.undefined_label = true;
          error(line_error::label_not_defined);
          if (!first || !rules.undefined_first_term_goes_on) return false;
        }
        break;
      case expression_term::kind::location:
        result.uses_location = true;
        value = location_value(labels_, rules);
        break;
    }
    return true;
  };
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  if (!term(expression.first, true, first_value))
    return {0, true, result.contains_label, result.uses_location};
  if (!result.valid) return {};
  if (expression.operation != 0) {
    if (!term(expression.second, false, second_value))
      return {0, true, result.contains_label, result.uses_location};
    // A label in the first term still counts: ORG reports it even when the rest is invalid.
    if (!result.valid) return {0, false, result.contains_label, result.uses_location};
  }
  if (expression.negative) first_value = -first_value;
  if (expression.operation == 0)
    result.value = first_value;
  else
    result.value =
        expression.operation == '+' ? first_value + second_value : first_value - second_value;
  return result;
}
