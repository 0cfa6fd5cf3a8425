#include "resolve/Expression_evaluator.h"

#include "parse/Extended_expression.h"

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
                                                labels_read* reads) const {
  const auto error = [errors](line_error code) {
    if (errors != nullptr) errors->push_back(code);
  };
  if (!expression.shape_valid) {
    error(expression.shape_error);
    return {};
  }
  expression_value result;
  result.valid = true;
  // One term's value; false when the whole expression ends at once with 0 (an undefined label).
  // Inlined at both its uses: every value of the final pass comes here (callgrind, typical:
  // 232.3 M -> 230.6 M instructions).
  const auto term = [&](const expression_term& t, bool first, std::int32_t& value)
      __attribute__((always_inline)) {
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
          if (reads != nullptr) reads->push_back(found);
        } else {
          result.undefined_label = true;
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
    return {0, true, result.contains_label, result.uses_location, true};
  if (!result.valid) return {};
  if (expression.operation != 0) {
    if (!term(expression.second, false, second_value))
      return {0, true, result.contains_label, result.uses_location, true};
    // A label in the first term still counts: ORG reports it even when the rest is invalid.
    if (!result.valid)
      return {0, false, result.contains_label, result.uses_location, result.undefined_label};
  }
  if (expression.negative) first_value = -first_value;
  if (expression.operation == 0)
    result.value = first_value;
  else
    result.value =
        expression.operation == '+' ? first_value + second_value : first_value - second_value;
  return result;
}

// A name is looked up as written, or, for a local label (".LOOP"), as its owner's (the rules'
// scope) followed by it.
const labels_handler::data* expression_evaluator::find_label(std::string_view name,
                                                             const evaluation_rules& rules,
                                                             std::string& qualified) const {
  if (!name.starts_with('.')) return labels_.find_record(name);
  if (rules.scope.empty()) return nullptr;
  qualified.assign(rules.scope);
  qualified.append(name);
  return labels_.find_record(qualified);
}

expression_value expression_evaluator::evaluate_extended(std::span<const std::uint8_t> tokens,
                                                         std::string_view line,
                                                         const evaluation_rules& rules,
                                                         std::vector<line_error>* errors,
                                                         labels_read* reads) const {
  using extended_expression::token;
  const auto error = [errors](line_error code) {
    if (errors != nullptr) errors->push_back(code);
  };
  expression_value result;
  line_error wrong{};
  if (extended_expression::text_is_wrong(tokens, wrong)) {
    error(wrong);
    return result;
  }
  result.valid = true;
  constexpr std::int64_t lowest = -2147483648LL;
  constexpr std::int64_t highest = 4294967295LL;
  // Each value waiting on the stack took a character of its own and one of an operator, and a
  // line has at most 255: no expression of a line needs more than 128.
  std::int64_t stack[128];
  std::size_t depth = 0;
  // The first error of a value stops the walk; the expression is then 0.
  bool failed = false;
  const auto fail = [&](line_error code) {
    error(code);
    failed = true;
  };
  std::string qualified;
  std::size_t p = 0;
  while (!failed) {
    const auto t = static_cast<token>(tokens[p++]);
    if (t == token::end) break;
    if (depth == sizeof stack / sizeof stack[0]) {
      fail(line_error::expression_not_valid);
      break;
    }
    switch (t) {
      case token::number: {
        std::uint32_t value = 0;
        for (unsigned shift = 0; shift < 32; shift += 8)
          value |= std::uint32_t{tokens[p++]} << shift;
        stack[depth++] = value;
        continue;
      }
      case token::label: {
        const std::size_t start = tokens[p] | tokens[p + 1] << 8;
        const std::size_t length = tokens[p + 2];
        p += 3;
        const std::string_view name = line.substr(start, length);
        const labels_handler::data* found = find_label(name, rules, qualified);
        stack[depth++] = 0;
        if (name.starts_with('.') && rules.scope.empty()) {
          fail(line_error::local_label_without_owner);
        } else if (found == nullptr) {
          // Also where a value sizes a line: a label defined nowhere is said to be so (in pass 1,
          // which reports nothing, any error leaves the line unsized).
          result.undefined_label = true;
          error(line_error::label_not_defined);
        } else if (rules.first_pass_values_only && !found->known_in_first_pass) {
          fail(line_error::value_not_known_in_first_pass);
        } else {
          stack[depth - 1] = found->value;
          result.contains_label = true;
          if (reads != nullptr) reads->push_back(found);
        }
        continue;
      }
      case token::location: {
        using source = evaluation_rules::location_source;
        result.uses_location = true;
        std::int64_t value = rules.counter;
        if (rules.location != source::counter)
          value = rules.own_label.empty() ? 0
                  : rules.location == source::own_label_value
                      ? labels_.label_value(rules.own_label)
                      : labels_.saved_location(rules.own_label);
        stack[depth++] = value;
        continue;
      }
      case token::negate:
        stack[depth - 1] = -stack[depth - 1];
        break;
      case token::complement:
        stack[depth - 1] = ~stack[depth - 1];
        break;
      default: {
        const std::int64_t b = stack[--depth];
        std::int64_t& a = stack[depth - 1];
        switch (t) {
          case token::multiply:
            // Both lie within 32 bits, so the product may not fit in 64: out of range either way.
            if (__builtin_mul_overflow(a, b, &a)) a = highest + 1;
            break;
          case token::divide:
            if (b == 0)
              fail(line_error::division_by_zero);
            else
              a /= b;
            break;
          case token::add:
            a += b;
            break;
          case token::subtract:
            a -= b;
            break;
          case token::shift_left:
          case token::shift_right:
            if (b < 0 || b > 31)
              fail(line_error::shift_out_of_range);
            else
              a = t == token::shift_left
                      ? static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << b)
                      : a >> b;
            break;
          case token::bit_and:
            a &= b;
            break;
          case token::bit_xor:
            a ^= b;
            break;
          default:  // bit_or
            a |= b;
            break;
        }
      }
    }
    if (!failed && (stack[depth - 1] < lowest || stack[depth - 1] > highest))
      fail(line_error::value_out_of_range);
  }
  result.value = failed || depth == 0 ? 0 : stack[0];
  return result;
}
