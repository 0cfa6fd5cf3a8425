// Reading a record back: inlined into the final pass's walk over every line, where a call for the
// header and one for each item cost more (callgrind, typical: 238.7 M -> 233.4 M instructions).
#pragma once

#include <cstring>

#include "parse/Line_record.h"
#include "parse/Record_format.h"

// Decodes the header at at.header in a fixed order (the flags byte, then the label byte, the
// two-byte instruction number and the four-byte scope line, each only when its flag is set); the
// items are read later by next, starting at at.items.
inline line_records::reader::reader(const line_records& records, position at)
    : bytes_(records.items_.data()),
      size_(records.items_.size()),
      directory_(records.directory_),
      position_(at.items) {
  using namespace record_format;
  const std::uint8_t* const header = records.headers_.data();
  std::uint32_t end = at.header;
  // The kind is in the two low bits. For example, flags 0x31 give kind 1 with label_flag and
  // items_flag set, so one label byte follows and no instruction number.
  const std::uint8_t flags = header[end++];
  header_.kind = static_cast<line_kind>(flags & 3);
  header_.equ_line = (flags & equ_flag) != 0;
  if ((flags & label_flag) != 0) {
    // For example, a label byte of 0x2A gives status 2 in the three low bits and length 5 above
    // them.
    const std::uint8_t label = header[end++];
    header_.label = static_cast<first_pass_label>(label & 7);
    header_.label_length = static_cast<std::uint8_t>(label >> 3);
  }
  if ((flags & instruction_flag) != 0) {
    // The instruction's number is stored low byte first, and the directory maps it back to its
    // instruction.
    const auto number = static_cast<std::uint16_t>(header[end] | header[end + 1] << 8);
    header_.instruction = &directory_.numbered(number);
    end += 2;
  }
  header_.bounded_data = (flags & bounded_flag) != 0;
  if ((flags & scope_flag) != 0) {
    header_.has_scope = true;
    header_.scope_line = 0;
    // The scope line is four bytes, lowest first.
    for (unsigned shift = 0; shift < 32; shift += 8)
      header_.scope_line |= std::uint32_t{header[end++]} << shift;
  }
  // header_end_ marks the byte just past the last header field read.
  header_end_ = end;
  // Without items_flag, next returns false at once and never touches the items store.
  items_left_ = (flags & items_flag) != 0;
}

// Reads one item and advances position_ past it. Only the fields of that item's kind are written,
// so any other fields keep whatever an earlier call left in them.
inline bool line_records::reader::next(record_item& item) {
  using namespace record_format;
  if (!items_left_) return false;
  const std::uint8_t tag = bytes_[position_++];
  // A set top bit marks an error, and the remaining bits are its code: tag 0x85 gives error 5.
  if ((tag & error_flag) != 0) {
    item.type = record_item::kind::error;
    item.error = static_cast<line_error>(tag & ~error_flag);
    return true;
  }
  // memcpy is used because bytes_ + position_ need not be aligned for a 32-bit read.
  const auto term = [&] {
    std::uint32_t bits;
    std::memcpy(&bits, bytes_ + position_, sizeof bits);
    position_ += sizeof bits;
    return unpacked(bits);
  };
  switch (tag) {
    case bytes_tag: {
      // The count byte's top bit is leading_zero and its low seven bits are the length, so 0x83
      // means three bytes with a leading zero. Runs longer than 127 bytes use long_bytes_tag.
      const std::uint8_t count = bytes_[position_++];
      item.type = record_item::kind::bytes;
      item.leading_zero = (count & 0x80) != 0;
      item.data = {bytes_ + position_, std::size_t{count & 0x7Fu}};
      position_ += count & 0x7F;
      return true;
    }
    case long_bytes_tag: {
      // A two-byte length, low byte first, allows up to 65535 bytes.
      const std::size_t count = bytes_[position_] | bytes_[position_ + 1] << 8;
      position_ += 2;
      item.type = record_item::kind::bytes;
      item.leading_zero = false;
      item.data = {bytes_ + position_, count};
      position_ += static_cast<std::uint32_t>(count);
      return true;
    }
    case extended_value_tag:
      item.type = record_item::kind::value;
      item.use = static_cast<value_use>(bytes_[position_++]);
      item.extended = true;
      item.tokens = tokens_at(position_);
      return true;
    case include_tag:
    case binary_tag: {
      item.type = tag == include_tag ? record_item::kind::include : record_item::kind::binary;
      item.file = static_cast<std::uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
      // A failure byte of no_failure (0) means the file was read; any other value is the failure's
      // code.
      item.failed = bytes_[position_ + 2] != no_failure;
      item.failure = static_cast<line_error>(bytes_[position_ + 2]);
      position_ += 3;
      if (tag == include_tag) return true;
      // In the presence byte, bit 0 marks the first token list and bit 1 the second.
      const std::uint8_t present = bytes_[position_++];
      item.has_tokens = (present & 1) != 0;
      item.has_second = (present & 2) != 0;
      item.unsized = (present & record_writer::unsized_flag) != 0;
      if (item.has_tokens) item.tokens = tokens_at(position_);
      if (item.has_second) item.second = tokens_at(position_);
      return true;
    }
    case fill_tag:
      item.type = record_item::kind::fill;
      item.unsized = (bytes_[position_] & record_writer::unsized_flag) != 0;
      item.has_second = (bytes_[position_++] & 1) != 0;
      item.has_tokens = true;
      item.tokens = tokens_at(position_);
      if (item.has_second) item.second = tokens_at(position_);
      return true;
    case value_tag: {
      item.type = record_item::kind::value;
      item.extended = false;
      item.use = static_cast<value_use>(bytes_[position_++]);
      parsed_expression& expression = item.expression;
      // Bit 0 of the shape byte marks a valid shape; otherwise the bits above it hold the shape
      // error. For a valid shape, bit 1 means negative and bits 2–3 give the operation (0 none, 1
      // '+', otherwise '-'). For example, 0x07 is a negated sum of two terms.
      const std::uint8_t shape = bytes_[position_++];
      // The reset keeps terms and flags from a previously read value from leaking into this one.
      expression = parsed_expression{};
      if ((shape & 1) == 0) {
        expression.shape_valid = false;
        expression.shape_error = static_cast<line_error>(shape >> 1);
        return true;
      }
      expression.negative = (shape & 2) != 0;
      const unsigned operation = (shape >> 2) & 3;
      expression.first = term();
      if (operation != 0) {
        expression.operation = operation == 1 ? '+' : '-';
        expression.second = term();
      }
      return true;
    }
    case index_byte_tag:
      item.type = record_item::kind::index_byte;
      return true;
    case command_tag:
      item.type = record_item::kind::command;
      item.command_letter = static_cast<char>(bytes_[position_++]);
      item.command_on = bytes_[position_++] != 0;
      return true;
    // Any unlisted tag ends the items, and clearing items_left_ makes every later call return
    // false.
    default:  // end_tag
      items_left_ = false;
      return false;
  }
}
