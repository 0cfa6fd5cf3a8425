#include "run/Run_messages.h"

#include <charconv>

namespace {

void append_number(std::string& to, std::uint32_t number) {
  char digits[10];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  to.append(digits, end);
}

// Composed by appending into the caller's buffer: a run may report an error or a warning for
// nearly every line, and formatting each with printf cost more than the rest of the run
// (a typical program with 88,557 warnings: 513 M instructions in all with printf).
void append_diagnostic(std::string& to, const source_location& where, std::string_view kind,
                       std::string_view text) {
  to.append(where.file).push_back(':');
  append_number(to, where.line);
  to.append(": ").append(kind).append(": ").append(text).push_back('\n');
}

}  // namespace

std::string summary_figures::text() const {
  return "Object file produced: " + object_file_produced_ +
         "\nCount of data bytes: " + data_bytes_.str() +
         "\nCount of source lines: " + source_lines_.str() +
         "\nCount of instructions used: " + instructions_.str() +
         "\nCount of labels used: " + labels_.str() +
         "\nCount of directives used: " + directives_.str() +
         "\nCount of commands used: " + commands_.str() + "\nCount of errors: " + errors_.str() +
         "\nExecution time: " + time_ + "\n";
}

void append_line_error(std::string& to, const source_location& where, unsigned code,
                       std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos) text.remove_prefix(blank + 1);
  char kind[16] = "error ";
  const auto end = std::to_chars(kind + 6, kind + sizeof kind, code).ptr;
  append_diagnostic(to, where, {kind, static_cast<std::size_t>(end - kind)}, text);
}

void append_line_warning(std::string& to, const source_location& where, std::string_view text) {
  append_diagnostic(to, where, "warning", text);
}

void append_included_from(std::string& to, const source_location& where) {
  to.append("  included from ").append(where.file).push_back(':');
  append_number(to, where.line);
  to.push_back('\n');
}

std::string program_message(std::string_view text) {
  return "brismore: " + std::string(text);
}

std::string program_warning(std::string_view text) {
  return "brismore: warning: " + std::string(text);
}

std::string fatal_error_message(std::string_view source, const fatal_error& error) {
  std::string text = error.what();
  if (error.line() != 0) {
    // The catalogue text begins with its code, which the prefix already shows.
    text.erase(0, text.find(' ') + 1);
    std::string message;
    const source_location where{error.path().empty() ? source : error.path(), error.line()};
    append_diagnostic(message, where, "fatal error " + std::to_string(error.code()), text);
    message.pop_back();
    return message;
  }
  if (!error.path().empty()) text = error.path() + ": " + text;
  if (!error.reason().empty()) text += " (" + error.reason() + ")";
  return program_message(text);
}
