/*
 * Tells whether a name is a register or condition name by an exact, case-sensitive search of a
 * fixed table of 27 names.
 */
#include "parse/Label_syntax.h"

#include <algorithm>

namespace {

// Spellings must match exactly, so "hl" and "IXH" are not found.
constexpr std::array<std::string_view, 27> reserved_words = {
    "A",  "AF",  "B",   "BC", "C", "D",  "DE", "E", "H",  "HL", "I", "IX", "IXh", "IXl",
    "IY", "IYh", "IYl", "L",  "M", "NC", "NZ", "P", "PE", "PO", "R", "SP", "Z"};

}  // namespace

bool is_reserved_word(std::string_view name) {
  if (name.size() > 3) return false;  // the longest is three characters
  return std::find(reserved_words.begin(), reserved_words.end(), name) != reserved_words.end();
}
