// Small types that several units share: a read-only range of characters inside a character vector.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

using vecofchar = std::vector<char>;
using pair_of_vecofchar_cstiter = std::pair<vecofchar::const_iterator, vecofchar::const_iterator>;
using pair_of_vecofchar_cstiter_for_traversing = pair_of_vecofchar_cstiter;

inline std::string_view to_view(const pair_of_vecofchar_cstiter& range) {
  return {range.first == range.second ? nullptr : &*range.first,
          static_cast<std::size_t>(range.second - range.first)};
}

inline std::string_view to_view(const vecofchar& chars) {
  return {chars.data(), chars.size()};
}
