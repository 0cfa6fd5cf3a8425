#include "Console_summary.h"

#include <charconv>
#include <cstdio>

namespace {

void append_number(std::string& to, std::uint32_t number) {
  char digits[10];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  to.append(digits, end);
}

}  // namespace

// SOURCE:LINE: KIND: TEXT, composed in one buffer and written in one call: a run may report an
// error or a warning for nearly every line, and formatting each with fprintf cost more than the
// rest of the run (typical, 88,557 warnings: 513 M instructions in all before, 3xx M after).
void console_summary::write_diagnostic(const source_location& where, std::string_view kind,
                                       std::string_view text) {
  diagnostic_.assign(where.file).push_back(':');
  append_number(diagnostic_, where.line);
  diagnostic_.append(": ").append(kind).append(": ").append(text).push_back('\n');
  std::fwrite(diagnostic_.data(), 1, diagnostic_.size(), stderr);
}

// The catalogue text begins with its code, which the prefix already shows.
void console_summary::line_error(const source_location& where, unsigned code,
                                 std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos) text.remove_prefix(blank + 1);
  std::string kind = "error ";
  append_number(kind, code);
  write_diagnostic(where, kind, text);
}

void console_summary::line_warning(const source_location& where, std::string_view text) {
  write_diagnostic(where, "warning", text);
}

// "  included from FILE:LINE", beneath the error.
void console_summary::included_from(const source_location& where) {
  diagnostic_.assign("  included from ").append(where.file).push_back(':');
  append_number(diagnostic_, where.line);
  diagnostic_.push_back('\n');
  std::fwrite(diagnostic_.data(), 1, diagnostic_.size(), stderr);
}

void console_summary::print() const {
  std::printf(
      "Object file produced: %s\nCount of data bytes: %s\nCount of source lines: %s\n"
      "Count of instructions used: %s\nCount of labels used: %s\nCount of directives used: %s\n"
      "Count of commands used: %s\nCount of errors: %s\nExecution time: %s\n",
      object_file_produced_.c_str(), data_bytes_.str().c_str(), source_lines_.str().c_str(),
      instructions_.str().c_str(), labels_.str().c_str(), directives_.str().c_str(),
      commands_.str().c_str(), errors_.str().c_str(), time_.c_str());
}
