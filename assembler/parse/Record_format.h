// How a record is laid out in the run's store of records: the tags of its items and the flags
// of its first byte. The writer (Line_record.cpp) and the reader (Record_reader.h) share them.
#pragma once

#include <cstdint>

#include "parse/Expression_syntax.h"

namespace record_format {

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
inline std::uint8_t label_byte(first_pass_label status, std::uint8_t length) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(status) | length << 3);
}

// A term in 32 bits: the kind in the two low bits; a number's value (at most 20 bits), a label's
// start (9 bits: a line with its tabs expanded is shorter than 512) and length (4 bits: at most
// 13), or an invalid term's error above them.
inline std::uint32_t packed(const expression_term& term) {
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

inline expression_term unpacked(std::uint32_t bits) {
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

}  // namespace record_format
