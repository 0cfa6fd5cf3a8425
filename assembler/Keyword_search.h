// Bisection over a table of words sorted in byte order (a proper prefix first).
#pragma once

#include <algorithm>
#include <string_view>

// Byte order of two short words; an inline loop, as the words are a few characters long.
inline bool keyword_less(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  return a.size() < b.size();
}

// The first entry not less than `key`, or the end.
template <class Table>
auto find_keyword(const Table& table, std::string_view key) {
  return std::lower_bound(std::begin(table), std::end(table), key, keyword_less);
}

template <class Table>
bool keyword_present(const Table& table, std::string_view key) {
  const auto found = find_keyword(table, key);
  return found != std::end(table) && !keyword_less(key, *found);
}
