// The label table: every label with its 16-bit value, the names it refuses, and the saved
// locations that "$" needs in EQU lines. It reports nothing: define_label returns its outcome and
// the line's record keeps it for the final pass.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "parse/Label_syntax.h"
#include "resolve/Name_table.h"

namespace labels_handler {

struct data {
  std::uint16_t value = 0;
  // The value is final already in the first pass: an address, or the value of an EQU whose
  // labels all were (an extended source only; values that size a line may read only these).
  bool known_in_first_pass = false;
  // The pass-3 sweep in which an EQU last changed the value (0: none).
  std::uint32_t changed_in_sweep = 0;
};

enum label_status : std::uint8_t {
  label_added = 0,
  label_has_illegal_characters = 2,
  label_is_reserved_word = 3,
  label_already_in_table = 4,
  no_label = 5,
};

using labels_container = name_table<data>;

class label_table {
 public:
  // Room for the labels a source of `source_bytes` bytes is likely to define; only a hint.
  void reserve_for_source(std::size_t source_bytes);

  // Adds the label unless it is there (a second definition changes nothing). An extended source's
  // labels have no "^", and a local label's full name joins its owner and itself with one ".".
  label_status define_label(std::string_view name, std::uint16_t value, bool extended = false);
  std::optional<std::uint16_t> find_label(std::string_view name) const;
  // The label's record, which stays where it is once pass 1 has defined every label.
  const data* find_record(std::string_view name) const { return labels_.find(name); }
  data* find_record(std::string_view name) { return labels_.find(name); }
  std::uint16_t label_value(std::string_view name) const;
  void set_label_value(std::string_view name, std::uint16_t value, bool save_first,
                       std::uint32_t sweep = 0);
  void save_location(std::string_view name);
  // The location saved for the label, 0 when none was.
  std::uint16_t saved_location(std::string_view name) const;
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
