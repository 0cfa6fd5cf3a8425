/*
 * Writes each line error, warning and included-from note to standard error as soon as it is
 * reported, each composed whole and sent in one call; print puts the figures on standard output.
 */
#include "Console_summary.h"

#include <cstdio>

void console_summary::write_diagnostic() {
  std::fwrite(diagnostic_.data(), 1, diagnostic_.size(), stderr);
  // Emptied so the next diagnostic starts from nothing.
  diagnostic_.clear();
}

void console_summary::line_error(const source_location& where, unsigned code,
                                 std::string_view text) {
  append_line_error(diagnostic_, where, code, text);
  write_diagnostic();
}

void console_summary::line_warning(const source_location& where, std::string_view text) {
  append_line_warning(diagnostic_, where, text);
  write_diagnostic();
}

void console_summary::included_from(const source_location& where) {
  append_included_from(diagnostic_, where);
  write_diagnostic();
}

void console_summary::print() const {
  std::fputs(text().c_str(), stdout);
}
