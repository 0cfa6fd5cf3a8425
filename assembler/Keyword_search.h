// Bisection over a table of words sorted in byte order (a proper prefix first).
#pragma once

#include <algorithm>
#include <string_view>

// The first entry not less than `key`, or the end.
template <class Table>
auto find_keyword(const Table& table, std::string_view key) {
  return std::lower_bound(std::begin(table), std::end(table), key,
                          [](std::string_view entry, std::string_view k) { return entry < k; });
}

template <class Table>
bool keyword_present(const Table& table, std::string_view key) {
  const auto found = find_keyword(table, key);
  return found != std::end(table) && !(key < std::string_view(*found));
}
