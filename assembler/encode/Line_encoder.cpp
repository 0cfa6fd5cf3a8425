#include "encode/Line_encoder.h"

#include "instructions/Instruction_encoding.h"

namespace {

bool in_byte_range(std::int32_t v) {
  return v >= -128 && v <= 255;
}
bool in_word_range(std::int32_t v) {
  return v >= -32768 && v <= 65535;
}
bool in_offset_range(std::int32_t v) {
  return v >= -128 && v <= 127;
}
std::uint8_t byte_of(std::int32_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint16_t word_of(std::int32_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

}  // namespace

const line_result& line_encoder::encode(line_records::reader& record, std::string_view text,
                                        std::uint16_t& location_counter) {
  header_ = record.header();
  location_counter_ = &location_counter;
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
  // The label is entered before anything else on its line is read.
  switch (header_.label) {
    case first_pass_label::already_defined:
      error(line_error::label_defined_twice);
      break;
    case first_pass_label::reserved:
      error(line_error::label_is_reserved_word);
      break;
    case first_pass_label::illegal:
      error(line_error::label_has_illegal_characters);
      break;
    default:
      break;
  }
  record_item& item = item_;
  while (record.next(item)) {
    switch (item.type) {
      case record_item::kind::error:
        error(item.error);
        break;
      case record_item::kind::bytes:
        place(item.bytes, item.byte_count);
        if (item.leading_zero) result_.leading_zero = true;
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
        result_.command = {item.command_letter, item.command_on,
                           item.command_letter == 'H' ? text.substr(3) : std::string_view{}};
        break;
    }
  }
  result_.bytes = bytes_;
  return result_;
}

void line_encoder::value(const record_item& item) {
  evaluation_rules rules;
  rules.counter = *location_counter_;
  evaluation_reads reads;
  const expression_value value =
      evaluator_.evaluate(item.expression, result_.text, rules, &result_.errors, reads);
  undefined_label_used_ = undefined_label_used_ || reads.undefined_label;
  const instruction_class_base* instruction = header_.instruction;
  std::int32_t v = value.value;
  switch (item.use) {
    case value_use::displacement:
      if (value.valid && !in_offset_range(v))
        error(line_error::index_offset_out_of_range);
      else
        displacement_ = v;
      return;
    case value_use::operand_byte:
    case value_use::index_immediate:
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
      std::int32_t offset = undefined_label_used_ ? 0 : v - *location_counter_ - 2;
      if (!in_offset_range(offset)) {
        error(line_error::relative_offset_out_of_range);
        offset = 0;
      }
      const instruction_bytes b = instruction_encoding::with_byte(*instruction, byte_of(offset));
      place(b.bytes.data(), b.count);
      return;
    }
    default:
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
  const std::int32_t v = value.value;
  switch (use) {
    case value_use::equ_value:
      return equ_value(v);
    case value_use::origin:
      if (v < 0 || v > 65535) {
        error(line_error::location_out_of_range);
        return;
      }
      *location_counter_ = static_cast<std::uint16_t>(v);
      result_.sets_origin = true;
      result_.origin = *location_counter_;
      return;
    case value_use::data_byte: {
      const std::uint8_t b = in_byte_range(v) ? byte_of(v) : 0;
      place(&b, 1);
      if (!in_byte_range(v)) error(line_error::byte_out_of_range);
      return;
    }
    default: {  // data_word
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
void line_encoder::equ_value(std::int32_t value) {
  if (header_.label != first_pass_label::added &&
      header_.label != first_pass_label::already_defined) {
    error(line_error::no_label_to_give_value);
    return;
  }
  if (!in_word_range(value)) {
    error(line_error::word_out_of_range);
    return;
  }
  if (settlement_.unsettled && settlement_.last_sweep != 0 &&
      labels_.changed_in_sweep(result_.text.substr(0, header_.label_length)) ==
          settlement_.last_sweep)
    error(line_error::label_does_not_settle);
}

// Placing nothing (an instruction too long for the form it matched) leaves the listed bytes.
void line_encoder::place(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  result_.listed_bytes_from = bytes_.size();
  bytes_.insert(bytes_.end(), bytes, bytes + count);
  *location_counter_ = static_cast<std::uint16_t>(*location_counter_ + count);
}
