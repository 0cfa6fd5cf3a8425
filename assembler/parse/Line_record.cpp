#include "parse/Line_record.h"

#include <cstring>

#include "parse/Extended_expression.h"

namespace {

// Item tags; an error is its code with the top bit set.
constexpr std::uint8_t end_tag = 0;
constexpr std::uint8_t bytes_tag = 1;
constexpr std::uint8_t value_tag = 2;
constexpr std::uint8_t index_byte_tag = 3;
constexpr std::uint8_t command_tag = 4;
constexpr std::uint8_t extended_value_tag = 5;
constexpr std::uint8_t long_bytes_tag = 6;
constexpr std::uint8_t include_tag = 7;
constexpr std::uint8_t fill_tag = 8;
constexpr std::uint8_t binary_tag = 9;
// A file field: the file's number (two bytes) and a failure's code (0 for none).
constexpr std::uint8_t no_failure = 0;
constexpr std::uint8_t error_flag = 0x80;

// The first byte of a record: the kind in the two low bits, then what follows.
constexpr std::uint8_t equ_flag = 1 << 2;
constexpr std::uint8_t instruction_flag = 1 << 3;
constexpr std::uint8_t label_flag = 1 << 4;
constexpr std::uint8_t items_flag = 1 << 5;
constexpr std::uint8_t scope_flag = 1 << 6;
constexpr std::uint8_t bounded_flag = 1 << 7;

// A label byte: the status in the three low bits, the length above them.
std::uint8_t label_byte(first_pass_label status, std::uint8_t length) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(status) | length << 3);
}

// A term in 32 bits: the kind in the two low bits; a number's value (at most 20 bits), a label's
// start (9 bits: a line with its tabs expanded is shorter than 512) and length (4 bits: at most
// 13), or an invalid term's error above them.
std::uint32_t packed(const expression_term& term) {
  const auto kind = static_cast<std::uint32_t>(term.type);
  switch (term.type) {
    case expression_term::kind::number:
      return kind | static_cast<std::uint32_t>(term.value) << 2;
    case expression_term::kind::label:
      return kind | std::uint32_t{term.start} << 2 | std::uint32_t{term.length} << 11;
    case expression_term::kind::location:
      return kind;
    case expression_term::kind::invalid:
      return kind | code_of(term.error) << 2;
  }
  return kind;
}

expression_term unpacked(std::uint32_t bits) {
  expression_term term;
  term.type = static_cast<expression_term::kind>(bits & 3);
  switch (term.type) {
    case expression_term::kind::number:
      term.value = static_cast<std::int32_t>(bits >> 2);
      break;
    case expression_term::kind::label:
      term.start = static_cast<std::uint16_t>((bits >> 2) & 0x1FF);
      term.length = static_cast<std::uint8_t>((bits >> 11) & 0xF);
      break;
    case expression_term::kind::location:
      break;
    case expression_term::kind::invalid:
      term.error = static_cast<line_error>((bits >> 2) & 0xFF);
      break;
  }
  return term;
}

}  // namespace

void line_records::reserve_for_source(std::size_t source_bytes) {
  // A record takes a third of its line's bytes or less (typical and huge: 0.31); unused room is
  // never touched, so it costs no memory, while growing would copy the records into memory twice
  // their size.
  bytes_.reserve(source_bytes / 3 + 64);
}

std::uint32_t line_records::append(const record_header& header, const record_writer& items) {
  const auto start = static_cast<std::uint32_t>(bytes_.size());
  std::uint8_t head[8];
  std::size_t size = 1;
  head[0] = static_cast<std::uint8_t>(header.kind);
  if (header.equ_line) head[0] |= equ_flag;
  if (header.bounded_data) head[0] |= bounded_flag;
  if (header.label_length != 0) {
    head[0] |= label_flag;
    head[size++] = label_byte(header.label, header.label_length);
  }
  if (header.instruction != nullptr) {
    head[0] |= instruction_flag;
    const std::uint16_t number = directory_.number_of(*header.instruction);
    head[size++] = static_cast<std::uint8_t>(number & 0xFF);
    head[size++] = static_cast<std::uint8_t>(number >> 8);
  }
  if (header.has_scope) {
    head[0] |= scope_flag;
    for (unsigned shift = 0; shift < 32; shift += 8)
      head[size++] = static_cast<std::uint8_t>(header.scope_line >> shift);
  }
  const std::span<const std::uint8_t> written = items.written();
  if (!written.empty()) head[0] |= items_flag;
  bytes_.insert(bytes_.end(), head, head + size);
  if (written.empty()) return start;
  bytes_.insert(bytes_.end(), written.begin(), written.end());
  bytes_.push_back(end_tag);
  return start;
}

void line_records::set_label(std::uint32_t record, first_pass_label status) {
  std::uint8_t& label = bytes_[record + 1];
  label = label_byte(status, static_cast<std::uint8_t>(label >> 3));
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
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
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

// The use, a byte for the shape (valid, sign and operation, or the shape's error), the terms.
void record_writer::value(value_use use, const parsed_expression& expression) {
  put(value_tag);
  put(static_cast<std::uint8_t>(use));
  if (!expression.shape_valid) {
    put(static_cast<std::uint8_t>(code_of(expression.shape_error) << 1));
    return;
  }
  const unsigned operation = expression.operation == '+' ? 1 : expression.operation == '-' ? 2 : 0;
  put(static_cast<std::uint8_t>(1 | (expression.negative ? 2 : 0) | operation << 2));
  put_term(expression.first);
  if (operation != 0) put_term(expression.second);
}

void record_writer::index_byte() {
  put(index_byte_tag);
}

void record_writer::command(char letter, bool on) {
  put(command_tag);
  put(static_cast<std::uint8_t>(letter));
  put(on ? 1 : 0);
}

void record_writer::put_term(const expression_term& term) {
  const std::uint32_t bits = packed(term);
  const std::uint8_t little_endian[4] = {
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  bytes_.insert(bytes_.end(), little_endian, little_endian + 4);
}

line_records::reader::reader(const line_records& records, std::uint32_t position)
    : bytes_(records.bytes_.data()),
      size_(records.bytes_.size()),
      directory_(records.directory_),
      position_(position) {
  const std::uint8_t flags = bytes_[position_++];
  header_.kind = static_cast<line_kind>(flags & 3);
  header_.equ_line = (flags & equ_flag) != 0;
  if ((flags & label_flag) != 0) {
    const std::uint8_t label = bytes_[position_++];
    header_.label = static_cast<first_pass_label>(label & 7);
    header_.label_length = static_cast<std::uint8_t>(label >> 3);
  }
  if ((flags & instruction_flag) != 0) {
    const auto number = static_cast<std::uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    header_.instruction = &directory_.numbered(number);
    position_ += 2;
  }
  header_.bounded_data = (flags & bounded_flag) != 0;
  if ((flags & scope_flag) != 0) {
    header_.has_scope = true;
    header_.scope_line = 0;
    for (unsigned shift = 0; shift < 32; shift += 8)
      header_.scope_line |= std::uint32_t{bytes_[position_++]} << shift;
  }
  items_left_ = (flags & items_flag) != 0;
}

std::span<const std::uint8_t> line_records::reader::tokens_at(std::uint32_t& position) const {
  const std::span<const std::uint8_t> tokens =
      extended_expression::written_at({bytes_ + position, size_ - position});
  position += static_cast<std::uint32_t>(tokens.size());
  return tokens;
}

bool line_records::reader::next(record_item& item) {
  if (!items_left_) return false;
  const std::uint8_t tag = bytes_[position_++];
  if ((tag & error_flag) != 0) {
    item.type = record_item::kind::error;
    item.error = static_cast<line_error>(tag & ~error_flag);
    return true;
  }
  const auto term = [&] {
    std::uint32_t bits = 0;
    for (unsigned shift = 0; shift < 32; shift += 8)
      bits |= std::uint32_t{bytes_[position_++]} << shift;
    return unpacked(bits);
  };
  switch (tag) {
    case bytes_tag: {
      const std::uint8_t count = bytes_[position_++];
      item.type = record_item::kind::bytes;
      item.leading_zero = (count & 0x80) != 0;
      item.data = {bytes_ + position_, std::size_t{count & 0x7Fu}};
      position_ += count & 0x7F;
      return true;
    }
    case long_bytes_tag: {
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
      item.failed = bytes_[position_ + 2] != no_failure;
      item.failure = static_cast<line_error>(bytes_[position_ + 2]);
      position_ += 3;
      if (tag == include_tag) return true;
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
      const std::uint8_t shape = bytes_[position_++];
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
    default:  // end_tag
      items_left_ = false;
      return false;
  }
}
