// Control lines ("*" in column 1): listing switches, headings and cycle-counted blocks.
#include "Source_file_line.h"

namespace source_file_line {

// Returns how many columns of the line it has used; count() adds the command to the summary and
// marks the line as already listed.
std::size_t line_assembler::process_control_line() {
  const std::size_t n = length();
  auto& state = context_.state;
  auto& listing = context_.listing;
  auto count = [&] {
    context_.summary.show_commands(decimal_(state.count_command()));
    line.listing_written = true;
  };
  // A lone "*" names no command.
  if (n == 1) {
    error(3);
    return n;
  }
  const char command = column(2);
  if (command == 'A' || command == 'C' || command == 'D' || command == 'T') {
    if (n < 3) {
      error(3);
      return n;
    }
    // A, C, D and T switch on with "+" and off with "-" in column 3; any other character there is
    // an error after three columns.
    const char sign = column(3);
    if (sign != '+' && sign != '-') {
      error(3);
      return 3;
    }
    const bool on = sign == '+';
    count();
    switch (command) {
      case 'A':
        state.set_amstrad_timing(on);
        listing.write_text(on ? "Amstard timing on.\n" : "Amstard timing off.\n");
        break;
      case 'C':
        if (on) {
          state.reset_cycle_total();
          state.set_cycle_counting(true);
          listing.write_text("Start of cycle counted block.\n");
        } else {
          // Ending a block lists its total, then clears it so the next block starts from zero.
          listing.write_decimal(state.get_cycle_total(), false)
              .write_text("clock cycles in block; counting the first value when there are two.\n");
          state.reset_cycle_total();
          state.set_cycle_counting(false);
        }
        break;
      case 'D':
        // "*D+" requests a toggle only while hex addresses are on, "*D-" only while they are off.
        if (on == state.get_hex_addresses()) state.request_hex_address_toggle();
        break;
      default:
        state.set_timing_column(on);
        break;
    }
    return 3;
  }
  if (command == 'E') {
    listing.write_text("\n\n\n\n\n");
    count();
    return 2;
  }
  // A bare "*H" does nothing; otherwise column 3 must be a blank, and the text from there is
  // listed as a heading.
  if (command == 'H') {
    if (n >= 3) {
      if (column(3) != ' ') {
        error(3);
      } else {
        listing.write_char('\n').write_text(slice(3, n)).write_text("\n\n");
        count();
      }
    }
    return n;
  }
  // Any other command letter is an error.
  error(3);
  return 2;
}

}  // namespace source_file_line
