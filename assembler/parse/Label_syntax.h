// What a label may be: its alphabet and the reserved words. The line parser checks names with
// these, and the label table refuses what they refuse.
#pragma once

#include <array>
#include <string_view>

// Digits, letters, "$" and the characters from "[" to "`".
inline constexpr auto label_alphabet = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               (c >= 0x5B && c <= 0x60) || c == '$';
  return table;
}();

inline bool is_label_character(char c) {
  return label_alphabet[static_cast<unsigned char>(c)];
}

// Position of the first character outside the label alphabet, or text.size().
inline std::size_t first_illegal_label_character(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_label_character(text[i])) ++i;
  return i;
}

// The register and condition names, which no label may take.
bool is_reserved_word(std::string_view name);

// The longest label an expression may name.
inline constexpr std::size_t longest_label = 13;
