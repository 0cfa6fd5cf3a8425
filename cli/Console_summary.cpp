#include "Console_summary.h"

#include <cstdio>

void console_summary::write_diagnostic() {
  std::fwrite(diagnostic_.data(), 1, diagnostic_.size(), stderr);
  diagnostic_.clear();
}

void console_summary::line_error(std::uint32_t line, unsigned code, std::string_view text) {
  append_line_error(diagnostic_, source_, line, code, text);
  write_diagnostic();
}

void console_summary::line_warning(std::uint32_t line, std::string_view text) {
  append_line_warning(diagnostic_, source_, line, text);
  write_diagnostic();
}

void console_summary::print() const {
  std::fputs(text().c_str(), stdout);
}
