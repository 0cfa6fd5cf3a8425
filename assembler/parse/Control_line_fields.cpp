// Control lines ("*" in column 1): listing switches, headings and cycle-counted blocks. The parser
// only reads the command; the run carries it out in the final pass (see listing/Listing_lines.h).
#include <algorithm>

#include "parse/Language_words.h"
#include "parse/Line_parser.h"

// Returns the position after the command, where only blanks or a comment may follow.
std::size_t line_parser::scan_control_line() {
  const std::size_t n = length();
  auto recognise = [&](char letter, bool on) {
    line_.items.command(letter, on);
    line_.header.kind = line_kind::command;
  };
  if (n == 1) {
    error(line_error::command_not_recognised);
    return n;
  }
  const char command = column(2);
  const auto form = std::find_if(control_commands.begin(), control_commands.end(),
                                 [&](const control_command_form& f) {
                                   return f.letter == command && (extended() || !f.extended_only);
                                 });
  if (form == control_commands.end()) {
    error(line_error::command_not_recognised);
    return 2;
  }
  switch (form->then) {
    case control_command_form::follows::sign: {
      if (n < 3) {
        error(line_error::command_not_recognised);
        return n;
      }
      const char sign = column(3);
      if (sign != '+' && sign != '-') {
        error(line_error::command_not_recognised);
        return 3;
      }
      recognise(command, sign == '+');
      return 3;
    }
    case control_command_form::follows::nothing:
      recognise(command, false);
      return 2;
    case control_command_form::follows::file:
      return scan_include_line();
    case control_command_form::follows::heading:
      if (n >= 3) {
        if (column(3) != ' ')
          error(line_error::command_not_recognised);
        else
          recognise(command, false);
      }
      return n;
  }
  return n;
}
