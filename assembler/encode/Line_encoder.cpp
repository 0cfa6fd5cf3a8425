/*
 * Rebuilds one line's bytes and errors from its recorded items. encode resets the per-line result,
 * reports the status recorded for the line's label, then walks the items in order and hands each
 * to place, include, fill, binary or value. value passes directive uses on to directive_value,
 * which passes EQU on to equ_value. Every placement goes through place, which appends to the
 * line's bytes and advances the caller's location counter through the pointer encode stored, so
 * later items on the line see the moved counter. The displacement and the undefined-label flag
 * carry state from one item to the next within a line.
 */
#include "encode/Line_encoder.h"

#include "instructions/Instruction_encoding.h"
#include "parse/Label_syntax.h"
#include "parse/Record_reader.h"

namespace {

// Accepts both signed and unsigned byte readings, so -1 and 255 both encode as FF.
bool in_byte_range(std::int64_t v) {
  return v >= -128 && v <= 255;
}
bool in_word_range(std::int64_t v) {
  return v >= -32768 && v <= 65535;
}
// Signed 8 bits only, for index displacements and relative offsets.
bool in_offset_range(std::int64_t v) {
  return v >= -128 && v <= 127;
}
// Keeps the low 8 bits; with two's complement, -2 gives FE.
std::uint8_t byte_of(std::int64_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint16_t word_of(std::int64_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

}  // namespace

const line_result& line_encoder::encode(line_records::reader& record, std::string_view text,
                                        std::uint16_t& location_counter) {
  header_ = record.header();
  location_counter_ = &location_counter;
  // Reset per line: an index_byte or index_immediate item uses whatever an earlier displacement
  // item on the same line set, else 0.
  displacement_ = 0;
  undefined_label_used_ = false;
  bytes_.clear();
  result_.text = text;
  result_.address = location_counter;
  result_.listed_bytes_from = 0;
  result_.leading_zero = false;
  result_.instruction = header_.instruction;
  result_.sets_origin = false;
  result_.errors.clear();
  result_.command = {};
  result_.kind = header_.kind;
  result_.equ_line = header_.equ_line;
  scope_.clear();
  // The scope is the owning line's label, cut at its first blank and at longest_label characters;
  // local_label_name prefixes it to a local label.
  if (header_.has_scope) {
    // The owner's label: its line's label field, up to its first blank.
    const std::string_view owner = lines_.text(header_.scope_line, scope_text_);
    scope_.assign(owner.substr(0, std::min(owner.find(' '), longest_label)));
  }
  result_.label = {};
  // The label is entered before anything else on its line is read.
  switch (header_.label) {
    // Only an added label is named in the result; each of the other statuses becomes this line's
    // first error, ahead of any error found among the items.
    case first_pass_label::added:
      result_.label = label_name();
      break;
    case first_pass_label::already_defined:
      error(line_error::label_defined_twice);
      break;
    case first_pass_label::reserved:
      error(line_error::label_is_reserved_word);
      break;
    case first_pass_label::illegal:
      error(line_error::label_has_illegal_characters);
      break;
    case first_pass_label::without_owner:
      error(line_error::local_label_without_owner);
      break;
    default:
      break;
  }
  record_item& item = item_;
  // Items are handled in record order, so a displacement item must come before the item that uses
  // displacement_.
  while (record.next(item)) {
    switch (item.type) {
      case record_item::kind::error:
        error(item.error);
        break;
      case record_item::kind::bytes:
        place(item.data.data(), item.data.size());
        if (item.leading_zero) result_.leading_zero = true;
        break;
      case record_item::kind::include:
        include(item);
        break;
      case record_item::kind::fill:
        fill(item);
        break;
      case record_item::kind::binary:
        binary(item);
        break;
      case record_item::kind::value:
        value(item);
        break;
      case record_item::kind::index_byte: {
        const instruction_bytes b =
            instruction_encoding::with_byte(*header_.instruction, byte_of(displacement_));
        place(b.bytes.data(), b.count);
        break;
      }
      case record_item::kind::command:
        // For H the command carries the line's text from its fourth character on; every other
        // letter carries no text.
        result_.command = {item.command_letter, item.command_on,
                           item.command_letter == 'H' ? text.substr(3) : std::string_view{}};
        break;
    }
  }
  // An extended source's data may not run past #FFFF: such a line places nothing.
  if (header_.bounded_data && result_.address + bytes_.size() > 0x10000) {
    // Example: a line at #FFF0 placing 32 bytes ends at #10010, so all its bytes are dropped and
    // the counter goes back to #FFF0; ending exactly at #10000 is allowed.
    error(line_error::bytes_past_end_of_memory);
    bytes_.clear();
    result_.listed_bytes_from = 0;
    location_counter = result_.address;
  }
  result_.bytes = bytes_;
  return result_;
}

// "$" is the address of the line, also after a list's first items have moved the counter on.
evaluation_rules line_encoder::rules() const {
  evaluation_rules rules;
  rules.counter = result_.address;
  rules.scope = scope_;
  return rules;
}

// The qualified name is built in a member string, so the returned view is valid only until the
// next call.
std::string_view line_encoder::local_label_name(std::string_view label) {
  qualified_ = scope_;
  qualified_ += label;
  return qualified_;
}

// *I: the file it included starts in the listing; a file it could not include is its error, and
// the line is listed as it stands (no command to carry out).
void line_encoder::include(const record_item& item) {
  if (item.failed) return error(item.failure);
  result_.command = {'I', true, lines_.file_name(item.file)};
}

// Returns -1 on every failure, so callers read any negative result as already reported or invalid;
// failure is detected by comparing the line's error count before and after, since evaluation
// appends to it.
std::int64_t line_encoder::sizing_value(std::span<const std::uint8_t> tokens) {
  evaluation_rules sizing = rules();
  sizing.first_pass_values_only = true;
  const std::size_t errors = result_.errors.size();
  const expression_value v =
      evaluator_.evaluate_extended(tokens, result_.text, sizing, &result_.errors, nullptr);
  if (!v.valid || result_.errors.size() != errors) return -1;
  if (v.value < 0) {
    error(line_error::negative_count);
    return -1;
  }
  return v.value;
}

// DEFS: COUNT bytes of BYTE (0 without one); nothing when the first pass could not size it.
void line_encoder::fill(const record_item& item) {
  // The count taken before sizing tells whether sizing reported anything of its own.
  const std::size_t errors = result_.errors.size();
  const std::int64_t count = sizing_value(item.tokens);
  // Pass 1 could not size the line: its values have errors, or they are known only now.
  if (item.unsized && result_.errors.size() == errors)
    error(line_error::value_not_known_in_first_pass);
  std::uint8_t byte = 0;
  if (item.has_second) {
    const expression_value v =
        evaluator_.evaluate_extended(item.second, result_.text, rules(), &result_.errors, nullptr);
    // Example: 300 reports and fills with 0, while -1 fills with FF.
    if (v.valid && !in_byte_range(v.value))
      error(line_error::byte_out_of_range);
    else
      byte = byte_of(v.value);
  }
  // A zero or negative count places nothing; the count is capped at #10001, which is still large
  // enough that address plus count exceeds #10000 for the end-of-memory check in encode.
  if (count <= 0 || item.unsized) return;
  const std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::int64_t>(count, 0x10001)), byte);
  place(bytes.data(), bytes.size());
}

// INCB: the file's bytes from OFFSET (0 without one), LENGTH of them (the rest without one).
void line_encoder::binary(const record_item& item) {
  if (item.failed) return error(item.failure);
  const std::string_view file = lines_.file_text(item.file);
  // Example: a 100-byte file with OFFSET 30 and no LENGTH places the remaining 70 bytes.
  const std::int64_t offset = item.has_tokens ? sizing_value(item.tokens) : 0;
  if (offset < 0) return;
  std::int64_t length = static_cast<std::int64_t>(file.size()) - offset;
  if (item.has_second) {
    length = sizing_value(item.second);
    if (length < 0) return;
  }
  // Example: in a 100-byte file, OFFSET 120 fails on the first test, and OFFSET 90 with LENGTH 20
  // fails on the second because only 10 bytes remain.
  if (offset > static_cast<std::int64_t>(file.size()) ||
      length > static_cast<std::int64_t>(file.size()) - offset)
    return error(line_error::range_outside_binary_file);
  // The range is checked first, so an unsized line whose range also lies outside the file reports
  // only the range error.
  if (item.unsized) return error(line_error::value_not_known_in_first_pass);
  place(reinterpret_cast<const std::uint8_t*>(file.data()) + offset,
        static_cast<std::size_t>(length));
}

void line_encoder::value(const record_item& item) {
  const expression_value value =
      item.extended
          ? evaluator_.evaluate_extended(item.tokens, result_.text, rules(), &result_.errors,
                                         nullptr)
          : evaluator_.evaluate(item.expression, result_.text, rules(), &result_.errors, nullptr);
  // The flag accumulates across items, so an undefined label in any earlier value on the line also
  // zeroes a later relative offset.
  undefined_label_used_ = undefined_label_used_ || value.undefined_label;
  const instruction_class_base* instruction = header_.instruction;
  std::int64_t v = value.value;
  switch (item.use) {
    // An out-of-range displacement reports and keeps the previous displacement_, which is 0 unless
    // it was set earlier on the line.
    case value_use::displacement:
      if (value.valid && !in_offset_range(v))
        error(line_error::index_offset_out_of_range);
      else
        displacement_ = static_cast<std::int32_t>(v);
      return;
    case value_use::operand_byte:
    case value_use::index_immediate:
      // An invalid value places nothing; an out-of-range one reports and encodes 0, so the
      // instruction still places its full bytes.
      if (!value.valid) return;
      if (!in_byte_range(v)) {
        error(line_error::byte_out_of_range);
        v = 0;
      }
      if (item.use == value_use::operand_byte) {
        const instruction_bytes b = instruction_encoding::with_byte(*instruction, byte_of(v));
        place(b.bytes.data(), b.count);
      } else {
        const instruction_bytes b = instruction_encoding::with_displacement_and_byte(
            *instruction, byte_of(displacement_), byte_of(v));
        place(b.bytes.data(), b.count);
      }
      return;
    case value_use::operand_word: {
      if (!value.valid) return;
      if (!in_word_range(v)) {
        error(line_error::word_out_of_range);
        v = 0;
      }
      const instruction_bytes b = instruction_encoding::with_word(*instruction, word_of(v));
      place(b.bytes.data(), b.count);
      return;
    }
    case value_use::relative_target: {
      if (!value.valid) return;
      // An undefined label anywhere on the line places offset 0, without a range error.
      std::int64_t offset = undefined_label_used_ ? 0 : v - *location_counter_ - 2;
      // Example: target #8010 with the counter at #8000 gives #8010 - #8000 - 2 = 14 (0E).
      if (!in_offset_range(offset)) {
        error(line_error::relative_offset_out_of_range);
        offset = 0;
      }
      const instruction_bytes b = instruction_encoding::with_byte(*instruction, byte_of(offset));
      place(b.bytes.data(), b.count);
      return;
    }
    default:
      // The remaining uses are directives: an origin naming a label is refused before its value is
      // looked at, and any other invalid value reports expression_not_valid.
      if (item.use == value_use::origin && value.contains_label)
        error(line_error::origin_contains_label);
      else if (value.valid)
        directive_value(item.use, value);
      else
        error(line_error::expression_not_valid);
      return;
  }
}

void line_encoder::directive_value(value_use use, const expression_value& value) {
  const std::int64_t v = value.value;
  switch (use) {
    case value_use::equ_value:
      return equ_value(v);
    case value_use::origin:
      // ORG sets the counter directly rather than through place, so the line places no bytes but
      // the following lines start at the new address.
      if (v < 0 || v > 65535) {
        error(line_error::location_out_of_range);
        return;
      }
      *location_counter_ = static_cast<std::uint16_t>(v);
      result_.sets_origin = true;
      result_.origin = *location_counter_;
      return;
    case value_use::data_byte: {
      // Out-of-range data still places a 0 byte, so the counter advances as if the value had fit.
      const std::uint8_t b = in_byte_range(v) ? byte_of(v) : 0;
      place(&b, 1);
      if (!in_byte_range(v)) error(line_error::byte_out_of_range);
      return;
    }
    default: {  // data_word
      // Stored low byte first: #1234 places 34 then 12.
      const std::uint16_t w = in_word_range(v) ? word_of(v) : 0;
      const std::uint8_t b[2] = {static_cast<std::uint8_t>(w & 0xFF),
                                 static_cast<std::uint8_t>(w >> 8)};
      place(b, 2);
      result_.leading_zero = b[0] == 0;
      if (!in_word_range(v)) error(line_error::word_out_of_range);
      return;
    }
  }
}

// An EQU gave its label its value in the sweeps; here it only reports.
void line_encoder::equ_value(std::int64_t value) {
  // An added label and a twice-defined label both count as a label to give a value; any other
  // status reports this error.
  if (header_.label != first_pass_label::added &&
      header_.label != first_pass_label::already_defined) {
    error(line_error::no_label_to_give_value);
    return;
  }
  if (!in_word_range(value)) {
    error(line_error::word_out_of_range);
    return;
  }
  // Reports a label that does not settle only when the sweeps ended unsettled and this label last
  // changed in the final sweep.
  if (settlement_.unsettled && settlement_.last_sweep != 0 &&
      labels_.changed_in_sweep(label_name()) == settlement_.last_sweep)
    error(line_error::label_does_not_settle);
}

// Placing nothing (an instruction too long for the form it matched) leaves the listed bytes.
void line_encoder::place(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  // Marks where the latest placement starts within the line's bytes.
  result_.listed_bytes_from = bytes_.size();
  bytes_.insert(bytes_.end(), bytes, bytes + count);
  *location_counter_ = static_cast<std::uint16_t>(*location_counter_ + count);
}
