// The label table: every label with its 16-bit value, the reserved words, duplicate detection and
// the saved locations that "$" needs in EQU lines. It reports nothing: define_label returns its
// outcome and the line assembler turns that into an error.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "resolve/Name_table.h"

namespace labels_handler {

struct data {
  std::uint16_t value = 0;
  bool defined_in_final_pass = false;
  // The pass-3 sweep in which an EQU last changed the value (0: none).
  std::uint32_t changed_in_sweep = 0;
};

enum label_status : std::uint8_t {
  label_added = 0,
  label_has_illegal_characters = 2,
  label_is_reserved_word = 3,
  label_already_in_table = 4,
  no_label = 5,
  // The final pass met the label's definition a second time.
  label_defined_twice = 6,
};

using labels_container = name_table<data>;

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
bool is_reserved_word(std::string_view name);

class label_table {
 public:
  // Room for the labels a source of `source_bytes` bytes is likely to define; only a hint.
  void reserve_for_source(std::size_t source_bytes);

  // Adds the label unless it is there; in the final pass also notes the definition, so that a
  // second one is label_defined_twice.
  label_status define_label(std::string_view name, std::uint16_t value, bool final_pass);
  std::optional<std::uint16_t> find_label(std::string_view name) const;
  // The label's record, which stays where it is once pass 1 has defined every label.
  const data* find_record(std::string_view name) const { return labels_.find(name); }
  std::uint16_t label_value(std::string_view name) const;
  void set_label_value(std::string_view name, std::uint16_t value, bool save_first,
                       std::uint32_t sweep = 0);
  void save_location(std::string_view name);
  std::uint16_t saved_location(std::string_view name);
  void clear_saved_locations() { saved_locations_.clear(); }
  std::size_t label_count() const { return labels_.size(); }
  bool no_labels() const { return labels_.empty(); }
  // The sweep in which an EQU last changed this label's value (0 when none did).
  std::uint32_t changed_in_sweep(std::string_view name) const;
  // Calls visit(name, value) for every label in ascending byte order of the names (the
  // listing's order).
  template <class Visitor>
  void for_each_label(Visitor visit) const {
    labels_.for_each_sorted(
        [&](std::string_view name, const data& label) { visit(name, label.value); });
  }

 private:
  labels_container labels_;
  std::map<std::string, std::uint16_t, std::less<>> saved_locations_;
};

}  // namespace labels_handler
