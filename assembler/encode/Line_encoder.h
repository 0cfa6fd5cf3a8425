// The encoder: the final pass's work on one line. It walks the line's record, evaluates its
// expressions with the final label values, checks their ranges and places the bytes, and gives
// the line's result: address, bytes, instruction, errors in the order of the line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "encode/Line_result.h"
#include "parse/Line_record.h"
#include "resolve/Equ_resolver.h"
#include "resolve/Expression_evaluator.h"
#include "resolve/Labels.h"
#include "source/Line_table.h"

class line_encoder {
 public:
  // `lines` gives the texts of the lines local labels belong to, and the bytes of binary files.
  line_encoder(const labels_handler::label_table& labels, const line_table& lines)
      : labels_(labels), evaluator_(labels), lines_(lines) {}

  void set_settlement(const equ_settlement& settlement) { settlement_ = settlement; }

  // Encodes the record `record` reads, of the line `text`, placing its bytes from
  // `location_counter` on (which it moves). The result views `text` and stays valid until the
  // next line is encoded.
  const line_result& encode(line_records::reader& record, std::string_view text,
                            std::uint16_t& location_counter);

 private:
  // Inlined into encode: half the lines hold a value (callgrind, typical: 201.5 M
  // -> 200.3 M instructions).
  [[gnu::always_inline]] inline void value(const record_item& item);
  void directive_value(value_use use, const expression_value& value);
  void equ_value(std::int64_t value);
  void include(const record_item& item);
  void fill(const record_item& item);
  void binary(const record_item& item);
  // A value that sizes the line (DEFS's count, INCB's offset and length), as the first pass had it.
  std::int64_t sizing_value(std::span<const std::uint8_t> tokens);
  // Inlined where it is used: nearly every line places bytes (callgrind, typical: 203.5 M ->
  // 201.5 M instructions).
  [[gnu::always_inline]] inline void place(const std::uint8_t* bytes, std::size_t count);
  // The rules of the line's expressions, and its label's name (qualified, for a local label).
  evaluation_rules rules() const;
  // The line's label; a local one by its full name (valid until the next line is encoded).
  std::string_view label_name() {
    const std::string_view label = result_.text.substr(0, header_.label_length);
    return label.starts_with('.') ? local_label_name(label) : label;
  }
  std::string_view local_label_name(std::string_view label);
  void error(line_error code) { result_.errors.push_back(code); }

  const labels_handler::label_table& labels_;
  expression_evaluator evaluator_;
  const line_table& lines_;
  // The label the line's local labels belong to, and the line's label qualified by it.
  std::string scope_;
  std::string qualified_;
  std::string scope_text_;
  equ_settlement settlement_;
  // The line under way.
  line_result result_;
  record_header header_;
  record_item item_;  // the item being read (kept: it is large to make afresh for every line)
  std::uint16_t* location_counter_ = nullptr;
  std::int32_t displacement_ = 0;
  bool undefined_label_used_ = false;
  std::vector<std::uint8_t> bytes_;
};
