// Membership in the small tables of short words (registers, conditions, bit numbers, reserved
// words).
#pragma once

#include <algorithm>
#include <string_view>

template <class Table>
bool keyword_present(const Table& table, std::string_view key) {
  return std::find(table.begin(), table.end(), key) != table.end();
}
