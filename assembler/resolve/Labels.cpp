#include "resolve/Labels.h"

#include <algorithm>
#include <array>
#include <new>

#include "instructions/Keyword_search.h"

namespace labels_handler {
namespace {

constexpr std::array<std::string_view, 27> reserved_words = {
    "A",  "AF",  "B",   "BC", "C", "D",  "DE", "E", "H",  "HL", "I", "IX", "IXh", "IXl",
    "IY", "IYh", "IYl", "L",  "M", "NC", "NZ", "P", "PE", "PO", "R", "SP", "Z"};

}  // namespace

bool is_reserved_word(std::string_view name) {
  return keyword_present(reserved_words, name);
}

void label_table::reserve_for_source(std::size_t source_bytes) {
  // Label-dense code defines one label in a few lines of some 30 bytes; unused room is never
  // touched, so it costs no memory.
  try {
    labels_.reserve(source_bytes / 64 + 64, source_bytes / 8 + 512);
  } catch (const std::bad_alloc&) {
    // Without the room the table grows as it goes.
  }
}

label_status label_table::define_label(std::string_view name, std::uint16_t value,
                                       bool final_pass) {
  if (is_reserved_word(name)) return label_is_reserved_word;
  if (first_illegal_label_character(name) != name.size()) return label_has_illegal_characters;
  const auto [found, added] = labels_.insert(name, data{value, false, 0});
  if (added) return label_added;
  if (final_pass) {
    if (found->defined_in_final_pass) return label_defined_twice;
    found->defined_in_final_pass = true;
  }
  return label_already_in_table;
}

std::optional<std::uint16_t> label_table::find_label(std::string_view name) const {
  const data* found = labels_.find(name);
  if (found == nullptr) return std::nullopt;
  return found->value;
}

std::uint16_t label_table::label_value(std::string_view name) const {
  return find_label(name).value_or(0);
}

void label_table::set_label_value(std::string_view name, std::uint16_t value, bool save_first,
                                  std::uint32_t sweep) {
  data* found = labels_.find(name);
  if (found == nullptr) return;
  if (save_first) save_location(name);
  found->value = value;
  found->defined_in_final_pass = false;
  found->changed_in_sweep = sweep;
}

void label_table::save_location(std::string_view name) {
  const std::uint16_t value = label_value(name);
  const auto found = saved_locations_.find(name);
  if (found != saved_locations_.end())
    found->second = value;
  else
    saved_locations_.emplace(std::string(name), value);
}

std::uint16_t label_table::saved_location(std::string_view name) {
  const auto found = saved_locations_.find(name);
  if (found != saved_locations_.end()) return found->second;
  saved_locations_.emplace(std::string(name), 0);
  return 0;
}

std::uint32_t label_table::changed_in_sweep(std::string_view name) const {
  const data* found = labels_.find(name);
  return found == nullptr ? 0 : found->changed_in_sweep;
}

}  // namespace labels_handler
