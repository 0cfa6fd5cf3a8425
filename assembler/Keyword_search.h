// Membership in the small tables of short words (registers, conditions, bit numbers, reserved
// words). The tables hold a few dozen words of one to three characters at most, so a straight
// scan that compares lengths first beats a bisection and its string comparisons.
#pragma once

#include <string_view>

inline bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

template <class Table>
bool keyword_present(const Table& table, std::string_view key) {
  for (const std::string_view word : table)
    if (same_word(word, key)) return true;
  return false;
}
