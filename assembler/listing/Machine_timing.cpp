#include "listing/Machine_timing.h"

#include <charconv>
#include <unordered_map>

namespace {

unsigned leading_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// `text` with its values replaced: the first right-aligned in the first two characters, the
// second after the comma, the conditions kept.
std::string with_values(std::string_view text, unsigned first, unsigned second) {
  if (text.size() <= 2) return std::to_string(first);
  std::string result(first < 10 ? 1 : 0, ' ');
  result.append(std::to_string(first));
  const std::size_t comma = text.find(',', 2);
  result.append(text.substr(2, comma - 1));
  result.append(std::to_string(second));
  const std::size_t blank = text.find(' ', comma);
  if (blank != std::string_view::npos) result.append(text.substr(blank));
  return result;
}

// The opcode fetches (M1 cycles) of the instruction with this opcode pattern: two behind a CB,
// ED, DD or FD prefix (DD CB d op and FD CB d op too: their last byte is read as data), else one.
unsigned opcode_fetches(std::string_view opcode_pattern) {
  const std::string_view prefix = opcode_pattern.substr(0, 2);
  return prefix == "CB" || prefix == "ED" || prefix == "DD" || prefix == "FD" ? 2 : 1;
}

// The CPC's measured cost of the form with this opcode pattern, or null when none is known.
const cpc_nop_timing* cpc_timing_of(std::string_view opcode_pattern) {
  static const auto index = [] {
    std::unordered_map<std::string_view, const cpc_nop_timing*> by_opcode;
    for (const auto& form : cpc_nop_timings) by_opcode.emplace(form.opcode_pattern, &form);
    return by_opcode;
  }();
  const auto found = index.find(opcode_pattern);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace

std::string machine_timing::timing_text(std::string_view opcode_pattern,
                                        std::string_view table_text, bool amstrad_timing) const {
  if (amstrad_timing && cpc_timing_ == cpc_timing_kind::measured) {
    if (const cpc_nop_timing* cpc = cpc_timing_of(opcode_pattern))
      return with_values(table_text, 4u * cpc->nops[0], 4u * cpc->nops[1]);
  }
  if (!m1_wait_) return std::string(table_text);
  const unsigned waits = opcode_fetches(opcode_pattern);
  const std::size_t comma = table_text.find(',');
  const unsigned second =
      comma == std::string_view::npos ? 0 : leading_number(table_text.substr(comma + 1));
  return with_values(table_text, leading_number(table_text) + waits, second + waits);
}
