/*
 * Implements the label table on the name_table store. A definition must pass the reserved-word and
 * character checks before it is inserted, so a refused name never enters the table. Look-ups give
 * 0 or no value for a missing name. Setting a value can first copy the old one into the saved
 * locations, which saved_location later returns, and it records the sweep that made the change.
 */
#include "resolve/Labels.h"

#include <algorithm>
#include <array>
#include <new>

namespace labels_handler {
void label_table::reserve_for_source(std::size_t source_bytes) {
  // Label-dense code defines one label in a few lines of some 30 bytes; unused room is never
  // touched, so it costs no memory.
  try {
    // For a 64000-byte source this reserves 1064 records and 8512 name bytes.
    labels_.reserve(source_bytes / 64 + 64, source_bytes / 8 + 512);
    // Here 64000 / 128 = 500 names, so the slots double from 64 up to 1024, the first size of at
    // least 1000.
    labels_.reserve_slots(source_bytes / 128);
  } catch (const std::bad_alloc&) {
    // Without the room the table grows as it goes.
  }
}

namespace {

bool extended_label_has_illegal_characters(std::string_view name) {
  const std::size_t dot = name.find('.');
  // Each part is a label of its own: a letter first.
  const auto illegal = [](std::string_view part) {
    const bool letter_first =
        !part.empty() && ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
    return !letter_first || first_illegal_label_character(part) != part.size() ||
           part.find('^') != std::string_view::npos;
  };
  // The name is split only at its first dot; each side must start with a letter and contain no
  // "^".
  if (dot == std::string_view::npos) return illegal(name);
  return illegal(name.substr(0, dot)) || illegal(name.substr(dot + 1));
}

}  // namespace

label_status label_table::define_label(std::string_view name, std::uint16_t value, bool extended) {
  if (is_reserved_word(name)) return label_is_reserved_word;
  const bool illegal = extended ? extended_label_has_illegal_characters(name)
                                : first_illegal_label_character(name) != name.size();
  if (illegal) return label_has_illegal_characters;
  // A second definition returns label_already_in_table and keeps the first value.
  return labels_.insert(name, data{value, false, 0}).second ? label_added : label_already_in_table;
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
  // This must come before the assignment, because save_location reads the current value and so
  // keeps the old one.
  if (save_first) save_location(name);
  found->value = value;
  found->changed_in_sweep = sweep;
}

void label_table::save_location(std::string_view name) {
  // A missing label saves 0.
  const std::uint16_t value = label_value(name);
  const auto found = saved_locations_.find(name);
  if (found != saved_locations_.end())
    found->second = value;
  else
    saved_locations_.emplace(std::string(name), value);
}

std::uint16_t label_table::saved_location(std::string_view name) const {
  const auto found = saved_locations_.find(name);
  return found != saved_locations_.end() ? found->second : 0;
}

std::uint32_t label_table::changed_in_sweep(std::string_view name) const {
  const data* found = labels_.find(name);
  return found == nullptr ? 0 : found->changed_in_sweep;
}

}  // namespace labels_handler
