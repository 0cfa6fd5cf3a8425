// Every error of the system: a number and a fixed text that begins with that number.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The line errors: found while a line is assembled, reported in the final pass, listed before
// their line. Each name stands for its number in the catalogue.
enum class line_error : std::uint8_t {
  index_register_without_sign = 1,
  comment_without_semicolon = 2,
  command_not_recognised = 3,
  label_defined_twice = 4,
  illegal_character = 5,
  label_not_defined = 6,
  label_is_reserved_word = 7,
  location_out_of_range = 8,
  index_offset_out_of_range = 9,
  byte_out_of_range = 10,
  word_out_of_range = 11,
  relative_offset_out_of_range = 12,
  no_label_to_give_value = 13,
  illegal_characters_after_command = 14,
  label_not_at_column_1 = 15,
  expression_not_valid = 16,
  illegal_operand = 17,
  illegal_character_in_operand = 18,
  label_has_illegal_characters = 19,
  unrecognised_mnemonic = 20,
  illegal_decimal_digit = 21,
  illegal_hexadecimal_digit = 22,
  mnemonic_not_at_column_15 = 23,
  value_out_of_range = 27,
  origin_contains_label = 30,
  label_does_not_settle = 33,
  // The extended language's own errors (a source that opts in with OPT EXTENDED).
  option_not_first = 40,
  included_file_not_read = 41,
  file_includes_itself = 42,
  includes_too_deep = 43,
  binary_file_not_read = 44,
  range_outside_binary_file = 45,
  value_not_known_in_first_pass = 46,
  bytes_past_end_of_memory = 47,
  string_not_closed = 48,
  string_not_a_value = 49,
  division_by_zero = 50,
  shift_out_of_range = 51,
  illegal_binary_digit = 52,
  illegal_hexadecimal_digit_after_0x = 53,
  local_label_without_owner = 54,
  parentheses_do_not_match = 55,
  file_name_missing = 56,
  negative_count = 57,
};

inline unsigned code_of(line_error error) {
  return static_cast<unsigned>(error);
}

// Text of a line error, ending with a line feed.
std::string_view error_message(line_error error);

// Text of a fatal error, without a line end; empty for any other code.
std::string_view fatal_error_text(unsigned code);

// A fatal error: stops the run; what() is the catalogue text (or, outside the catalogue, a text
// of its own). Where the system named a file and a reason, or the error belongs to a source line,
// those are carried beside the text: the desktop program shows the catalogue text alone, the
// command line adds them.
class fatal_error : public std::runtime_error {
 public:
  explicit fatal_error(unsigned code)
      : std::runtime_error(std::string(fatal_error_text(code))), code_(code) {}
  fatal_error(unsigned code, const std::string& text) : std::runtime_error(text), code_(code) {}
  unsigned code() const { return code_; }

  // The file concerned and, when the system gave one, its reason ("No such file or directory").
  fatal_error& about(std::string path, std::string reason = {}) {
    path_ = std::move(path);
    reason_ = std::move(reason);
    return *this;
  }
  // The source line the error belongs to, counted from 1.
  fatal_error& at_line(std::uint32_t line) {
    line_ = line;
    return *this;
  }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  std::uint32_t line() const { return line_; }

 private:
  unsigned code_;
  std::string path_;
  std::string reason_;
  std::uint32_t line_ = 0;  // 0: no line
};

// The fatal errors. A failure outside the catalogue (an exception the run did not expect, an
// --entry label the program lacks) has the code 0 and its own text.
namespace error_code {
inline constexpr unsigned uncatalogued = 0;
inline constexpr unsigned object_file_not_created = 25;
inline constexpr unsigned source_not_opened = 26;
inline constexpr unsigned listing_file_not_created = 28;
inline constexpr unsigned lone_carriage_return = 29;
inline constexpr unsigned library_not_loaded = 31;
inline constexpr unsigned runtime_not_loaded = 32;
inline constexpr unsigned object_file_not_written = 34;
inline constexpr unsigned listing_file_not_written = 35;
}  // namespace error_code
