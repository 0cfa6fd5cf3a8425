// What a run tells the outside world while it proceeds: the summary window's nine figures, and
// each reported error with its line (for editors and build tools).
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

// Where a line is: its file, named as the run opened it, and its number there (from 1).
struct source_location {
  std::string_view file;
  std::uint32_t line = 0;
};

class summary_interface {
 public:
  virtual ~summary_interface() = default;
  virtual void show_source_lines(std::string_view text) = 0;
  virtual void show_instructions(std::string_view text) = 0;
  virtual void show_labels(std::string_view text) = 0;
  virtual void show_directives(std::string_view text) = 0;
  virtual void show_commands(std::string_view text) = 0;
  virtual void show_errors(std::string_view text) = 0;
  virtual void show_data_bytes(std::string_view text) = 0;
  virtual void show_object_file_produced() = 0;
  virtual void show_time(std::string_view text) = 0;
  // A reported error: its code, its catalogue text and the line it belongs to.
  virtual void line_error(const source_location& /*where*/, unsigned /*code*/,
                          std::string_view /*text*/) {}
  // A warning about a line; it changes neither the outputs nor the outcome.
  virtual void line_warning(const source_location& /*where*/, std::string_view /*text*/) {}
  // After an error of a line that includes a file: the lines that included the file that holds
  // it, innermost first (the main file's last).
  virtual void included_from(const source_location& /*where*/) {}
};

// A summary that shows nothing, for callers that only want the files.
class null_summary : public summary_interface {
 public:
  void show_source_lines(std::string_view) override {}
  void show_instructions(std::string_view) override {}
  void show_labels(std::string_view) override {}
  void show_directives(std::string_view) override {}
  void show_commands(std::string_view) override {}
  void show_errors(std::string_view) override {}
  void show_data_bytes(std::string_view) override {}
  void show_object_file_produced() override {}
  void show_time(std::string_view) override {}
};

// Decimal text of a count without allocating; valid until the next call on the same buffer.
// Counts mostly grow by a few at a time (lines, instructions, data bytes), so the previous text
// is then stepped in place instead of converted again (callgrind against std::to_chars each
// time: typical 310.7 M -> 300.4 M instructions, 3.3%; small 8.80 M -> 8.71 M).
class decimal_text {
 public:
  std::string_view operator()(std::uint64_t value) {
    if (length_ == 0 || value < value_ || value - value_ > 9) return format(value);
    auto carry = static_cast<unsigned>(value - value_);
    value_ = value;
    for (std::size_t i = length_; carry != 0 && i > 0; --i) {
      const unsigned digit = static_cast<unsigned>(buffer_[i - 1] - '0') + carry;
      buffer_[i - 1] = static_cast<char>('0' + digit % 10);
      carry = digit / 10;
    }
    if (carry != 0) return format(value);  // one digit more
    return {buffer_, length_};
  }

 private:
  std::string_view format(std::uint64_t value) {
    value_ = value;
    length_ = static_cast<std::size_t>(std::to_chars(buffer_, buffer_ + sizeof buffer_, value).ptr -
                                       buffer_);
    return {buffer_, length_};
  }

  char buffer_[24];
  std::size_t length_ = 0;
  std::uint64_t value_ = 0;
};
