// Every error of the system: a number and a fixed text that begins with that number.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Text of a reported (line) error, ending with a line feed; empty for any other code.
std::string_view error_message(unsigned code);

// Text of a fatal error, without a line end; empty for any other code.
std::string_view fatal_error_text(unsigned code);

// A fatal error: stops the run; what() is the catalogue text.
class fatal_error : public std::runtime_error {
 public:
  explicit fatal_error(unsigned code)
      : std::runtime_error(std::string(fatal_error_text(code))), code_(code) {}
  fatal_error(unsigned code, const std::string& text) : std::runtime_error(text), code_(code) {}
  unsigned code() const { return code_; }

 private:
  unsigned code_;
};

namespace error_code {
inline constexpr unsigned object_file_not_created = 25;
inline constexpr unsigned source_not_opened = 26;
inline constexpr unsigned listing_file_not_created = 28;
inline constexpr unsigned lone_carriage_return = 29;
inline constexpr unsigned library_not_loaded = 31;
inline constexpr unsigned runtime_not_loaded = 32;
inline constexpr unsigned label_does_not_settle = 33;
inline constexpr unsigned object_file_not_written = 34;
inline constexpr unsigned listing_file_not_written = 35;
}  // namespace error_code
