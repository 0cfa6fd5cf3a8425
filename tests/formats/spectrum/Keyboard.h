// The Spectrum's keyboard: 40 keys in eight half-rows of five. Reading port #FE with a 0 in
// address line A8+N reads half-row N; a pressed key reads as 0 in its bit.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

struct key {
  std::uint8_t half_row;  // 0-7: the address line A8-A15 that selects it
  std::uint8_t bit;       // 0-4
  auto operator<=>(const key&) const = default;
};

namespace keys {
constexpr key caps_shift{0, 0}, symbol_shift{7, 1}, enter{6, 0}, space{7, 0};
}

// The keys held down together to type one character or press one named key.
using key_combination = std::vector<key>;

// The key a character is printed on, with CAPS SHIFT for a capital letter and SYMBOL SHIFT for a
// symbol; nothing for a character the keyboard has no key for.
std::optional<key_combination> keys_for_character(char c);
// ENTER, SPACE, CAPS, SYMBOL, a letter or a digit, or several joined by '+' (CAPS+SPACE).
std::optional<key_combination> keys_named(std::string_view name);

class keyboard_matrix {
 public:
  void press(const key_combination& combination);
  void release_all() { pressed_.clear(); }
  // Bits 0-4 for the half-rows whose address lines are 0 in `high_byte`.
  std::uint8_t read(std::uint8_t high_byte) const;

 private:
  std::set<key> pressed_;
};
