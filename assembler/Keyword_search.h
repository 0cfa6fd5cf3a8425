// Membership in the small tables of short words (registers, conditions, bit numbers, reserved
// words). The tables hold a few dozen words of one to three characters at most, so a straight
// scan that compares each word at once beats a bisection and its string comparisons.
#pragma once

#include <string_view>

#include "Short_text.h"

template <class Table>
bool keyword_present(const Table& table, std::string_view key) {
  for (const std::string_view word : table)
    if (same_text(word, key)) return true;
  return false;
}
