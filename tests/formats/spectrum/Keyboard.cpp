/*
 * Turns characters and key names into positions in the keyboard matrix, and keeps the keys held
 * down. key_printed finds a key by its place in the half-row table. keys_for_character and
 * keys_named build on it, adding CAPS SHIFT or SYMBOL SHIFT where needed. keyboard_matrix collects
 * their results in a set that read turns into the port's bit pattern until release_all empties it.
 */
#include "Keyboard.h"

#include <cctype>

namespace {

// Each half-row's five keys from bit 0 up; "^" is CAPS SHIFT, "$" SYMBOL SHIFT, "\n" ENTER.
constexpr std::string_view half_rows[8] = {"^ZXCV", "ASDFG", "QWERT",  "12345",
                                           "09876", "POIUY", "\nLKJH", " $MNB"};

std::optional<key> key_printed(char c) {
  for (std::uint8_t row = 0; row < 8; ++row) {
    // The index in the string is the bit: 'K' is found at index 2 of "\nLKJH", giving key{6, 2}.
    const std::size_t bit = half_rows[row].find(c);
    if (bit != std::string_view::npos) return key{row, static_cast<std::uint8_t>(bit)};
  }
  return std::nullopt;
}

// The symbols typed with SYMBOL SHIFT, as the keys are marked.
struct symbol_key {
  char symbol, key;
};
constexpr symbol_key symbols[] = {{'!', '1'}, {'@', '2'},  {'#', '3'}, {'$', '4'}, {'%', '5'},
                                  {'&', '6'}, {'\'', '7'}, {'(', '8'}, {')', '9'}, {'_', '0'},
                                  {'<', 'R'}, {'>', 'T'},  {';', 'O'}, {'"', 'P'}, {'^', 'H'},
                                  {'-', 'J'}, {'+', 'K'},  {'=', 'L'}, {':', 'Z'}, {'?', 'C'},
                                  {'/', 'V'}, {'*', 'B'},  {',', 'N'}, {'.', 'M'}};

}  // namespace

std::optional<key_combination> keys_for_character(char c) {
  // The dereferences below hold for these cases because all 26 letters, all ten digits and space
  // appear in half_rows.
  if (std::islower(static_cast<unsigned char>(c)))
    return key_combination{*key_printed(static_cast<char>(std::toupper(c)))};
  if (std::isupper(static_cast<unsigned char>(c)))
    return key_combination{keys::caps_shift, *key_printed(c)};
  if (std::isdigit(static_cast<unsigned char>(c)) || c == ' ')
    return key_combination{*key_printed(c)};
  // The '^' and '$' markers of half_rows are never typed as CAPS or SYMBOL SHIFT: as characters
  // they reach this table and come out as SYMBOL SHIFT with H or 4.
  for (const auto& s : symbols)
    if (s.symbol == c) return key_combination{keys::symbol_shift, *key_printed(s.key)};
  return std::nullopt;
}

std::optional<key_combination> keys_named(std::string_view name) {
  key_combination combination;
  while (!name.empty()) {
    // A part runs to the next '+' or to the end. An empty part, as in "A++B" or "+A", matches
    // nothing and refuses the whole name, while a trailing '+' only ends the loop.
    const std::size_t plus = name.find('+');
    const std::string_view part = name.substr(0, plus);
    if (part == "ENTER") {
      combination.push_back(keys::enter);
    } else if (part == "SPACE") {
      combination.push_back(keys::space);
    } else if (part == "CAPS") {
      combination.push_back(keys::caps_shift);
    } else if (part == "SYMBOL") {
      combination.push_back(keys::symbol_shift);
    } else if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
      combination.push_back(*key_printed(static_cast<char>(std::toupper(part[0]))));
    } else {
      return std::nullopt;
    }
    name = plus == std::string_view::npos ? std::string_view{} : name.substr(plus + 1);
  }
  // An empty name never enters the loop, so it is refused here.
  if (combination.empty()) return std::nullopt;
  return combination;
}

void keyboard_matrix::press(const key_combination& combination) {
  // Keys accumulate across calls, and a key pressed twice is kept once, until release_all.
  pressed_.insert(combination.begin(), combination.end());
}

std::uint8_t keyboard_matrix::read(std::uint8_t high_byte) const {
  std::uint8_t bits = 0x1F;
  // A key reads as 0 when any zero line in high_byte selects its half-row, so several half-rows
  // read together combine: high_byte #FE with CAPS SHIFT held gives #1E.
  for (const key& k : pressed_)
    if ((high_byte & (1u << k.half_row)) == 0) bits &= static_cast<std::uint8_t>(~(1u << k.bit));
  return bits;
}
