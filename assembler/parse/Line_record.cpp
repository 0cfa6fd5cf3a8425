#include "parse/Line_record.h"

#include <cstring>

#include "parse/Extended_expression.h"
#include "parse/Record_format.h"

using namespace record_format;

void line_records::reserve_for_source(std::size_t source_bytes) {
  // A record takes a third of its line's bytes or less (typical and huge: 0.31); unused room is
  // never touched, so it costs no memory, while growing would copy a stream into memory twice
  // its size.
  headers_.reserve(source_bytes / 3 + 64);
  items_.reserve(source_bytes / 3 + 64);
}

void line_records::lend_items(record_writer& items) {
  items.bytes_.swap(items_);
  items.clear();
}

void line_records::take_items(record_writer& items) {
  items_.swap(items.bytes_);
  items.bytes_.clear();
  items.clear();
}

line_records::position line_records::append(const record_header& header, record_writer& items) {
  const position start{static_cast<std::uint32_t>(headers_.size()),
                       static_cast<std::uint32_t>(items.start_)};
  std::uint8_t flags = static_cast<std::uint8_t>(header.kind);
  if (header.equ_line) flags |= equ_flag;
  if (header.bounded_data) flags |= bounded_flag;
  if (header.label_length != 0) flags |= label_flag;
  if (header.instruction != nullptr) flags |= instruction_flag;
  if (header.has_scope) flags |= scope_flag;
  const bool has_items = items.bytes_.size() != items.start_;
  if (has_items) flags |= items_flag;
  headers_.push_back(flags);
  if (header.label_length != 0) headers_.push_back(label_byte(header.label, header.label_length));
  if (header.instruction != nullptr) {
    const std::uint16_t number = directory_.number_of(*header.instruction);
    headers_.push_back(static_cast<std::uint8_t>(number & 0xFF));
    headers_.push_back(static_cast<std::uint8_t>(number >> 8));
  }
  if (header.has_scope)
    for (unsigned shift = 0; shift < 32; shift += 8)
      headers_.push_back(static_cast<std::uint8_t>(header.scope_line >> shift));
  if (has_items) items.put(end_tag);
  return start;
}

void record_writer::error(line_error code) {
  put(static_cast<std::uint8_t>(error_flag | code_of(code)));
}

// Up to 127 bytes with a byte for the count and the leading zero; more (a string) with two.
void record_writer::bytes(std::span<const std::uint8_t> bytes, bool leading_zero) {
  if (bytes.size() < 0x80) {
    put(bytes_tag);
    put(static_cast<std::uint8_t>(bytes.size() | (leading_zero ? 0x80 : 0)));
  } else {
    put(long_bytes_tag);
    put(static_cast<std::uint8_t>(bytes.size() & 0xFF));
    put(static_cast<std::uint8_t>(bytes.size() >> 8));
  }
  for (const std::uint8_t byte : bytes) put(byte);
}

void record_writer::extended_value(value_use use, std::span<const std::uint8_t> tokens) {
  put(extended_value_tag);
  put(static_cast<std::uint8_t>(use));
  put_tokens(tokens);
}

void record_writer::put_file_field() {
  file_field_ = bytes_.size();
  put(0xFF);
  put(0xFF);
  put(no_failure);
}

void record_writer::include() {
  put(include_tag);
  put_file_field();
}

// A flag byte says which expressions follow (and whether the first pass could size the line).
void record_writer::fill(std::span<const std::uint8_t> count, std::span<const std::uint8_t> byte) {
  put(fill_tag);
  sizing_field_ = bytes_.size();
  put(byte.empty() ? 0 : 1);
  put_tokens(count);
  put_tokens(byte);
}

void record_writer::binary(std::span<const std::uint8_t> offset,
                           std::span<const std::uint8_t> length) {
  put(binary_tag);
  put_file_field();
  sizing_field_ = bytes_.size();
  put(static_cast<std::uint8_t>((offset.empty() ? 0 : 1) | (length.empty() ? 0 : 2)));
  put_tokens(offset);
  put_tokens(length);
}

void record_writer::set_file(std::size_t field, std::uint16_t file) {
  bytes_[field] = static_cast<std::uint8_t>(file & 0xFF);
  bytes_[field + 1] = static_cast<std::uint8_t>(file >> 8);
}

void record_writer::set_failure(std::size_t field, line_error failure) {
  bytes_[field + 2] = static_cast<std::uint8_t>(code_of(failure));
}

// The use, a byte for the shape (valid, sign and operation, or the shape's error), the terms (in
// the machine's byte order: the records never leave the run): composed apart and appended at once,
// not a byte at a time.
void record_writer::value(value_use use, const parsed_expression& expression) {
  std::uint8_t item[11] = {value_tag, static_cast<std::uint8_t>(use)};
  if (!expression.shape_valid) {
    item[2] = static_cast<std::uint8_t>(code_of(expression.shape_error) << 1);
    bytes_.insert(bytes_.end(), item, item + 3);
    return;
  }
  const unsigned operation = expression.operation == '+' ? 1 : expression.operation == '-' ? 2 : 0;
  item[2] = static_cast<std::uint8_t>(1 | (expression.negative ? 2 : 0) | operation << 2);
  std::size_t size = 3;
  for (const expression_term* term : {&expression.first, &expression.second}) {
    const std::uint32_t bits = packed(*term);
    std::memcpy(item + size, &bits, sizeof bits);
    size += sizeof bits;
    if (operation == 0) break;
  }
  bytes_.insert(bytes_.end(), item, item + size);
}

void record_writer::index_byte() {
  put(index_byte_tag);
}

void record_writer::command(char letter, bool on) {
  put(command_tag);
  put(static_cast<std::uint8_t>(letter));
  put(on ? 1 : 0);
}

std::span<const std::uint8_t> line_records::reader::tokens_at(std::uint32_t& position) const {
  const std::span<const std::uint8_t> tokens =
      extended_expression::written_at({bytes_ + position, size_ - position});
  position += static_cast<std::uint32_t>(tokens.size());
  return tokens;
}
