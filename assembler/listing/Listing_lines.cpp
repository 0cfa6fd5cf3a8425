#include "listing/Listing_lines.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr std::string_view continuation = "\n                 ";
// The bytes an entry, or a line of further bytes, shows in an extended source.
constexpr std::size_t per_line = 4;

}  // namespace

std::uint8_t listing_lines::cycle_count(const char* timing_text, bool amstrad_timing) {
  const auto n = static_cast<std::uint8_t>(std::strtoul(timing_text, nullptr, 10));
  if (!amstrad_timing) return n;
  if (n <= 4) return 4;
  return static_cast<std::uint8_t>((n + 3) / 4 * 4);
}

void listing_lines::carry_out(const control_command& command) {
  switch (command.letter) {
    case 'A':
      amstrad_timing_ = command.on;
      listing_.write_text(command.on ? "Amstard timing on.\n" : "Amstard timing off.\n");
      break;
    case 'C':
      if (!command.on)
        listing_.write_decimal(cycle_total_, false)
            .write_text("clock cycles in block; counting the first value when there are two.\n");
      else
        listing_.write_text("Start of cycle counted block.\n");
      cycle_total_ = 0;
      cycle_counting_ = command.on;
      break;
    case 'D':
      hex_addresses_ = !command.on;
      break;
    case 'E':
      listing_.write_text("\n\n\n\n\n");
      break;
    case 'H':
      listing_.write_char('\n').write_text(command.heading).write_text("\n\n");
      break;
    case 'I':
      listing_.write_text("Start of included file ").write_text(command.heading).write_text(".\n");
      break;
    case 'T':
      timing_column_ = command.on;
      break;
    default:
      break;
  }
}

void listing_lines::end_included_file(std::string_view name) {
  listing_.write_text("End of included file ").write_text(name).write_text(".\n");
}

// A line shows the bytes of its last placing operation; in an extended source all its bytes,
// the first four in its entry and four more on each line that follows it.
void listing_lines::write_entry(const line_result& line) {
  listing_writer::code_fields code{
      line.address, hex_addresses_, line.listed_code(), line.leading_zero, {}};
  if (every_byte_) code.bytes = line.bytes.first(std::min(line.bytes.size(), per_line));
  const listing_writer::code_fields* const fields = line.has_code() ? &code : nullptr;
  if (line.instruction != nullptr && (timing_column_ || cycle_counting_))
    write_timed_entry(*line.instruction, fields, line.text);
  else
    listing_.write_entry(fields, line.text);
  if (every_byte_ && line.bytes.size() > per_line) write_continuations(line, code);
}

// The timing text, made once for the timing column and a counted block.
void listing_lines::write_timed_entry(const instruction_class_base& instruction,
                                      const listing_writer::code_fields* fields,
                                      std::string_view text) {
  const std::string timing = timing_of(instruction);
  if (cycle_counting_) cycle_total_ += cycle_count(timing.c_str());
  if (!timing_column_) {
    listing_.write_entry(fields, text);
    return;
  }
  listing_.write_entry_start(fields);
  write_timing(timing);
  listing_.write_entry_end(text, true);
}

void listing_lines::write_continuations(const line_result& line,
                                        listing_writer::code_fields& code) {
  for (std::size_t i = per_line; i < line.bytes.size(); i += per_line) {
    code.address = static_cast<std::uint16_t>(line.address + i);
    code.bytes = line.bytes.subspan(i, std::min(line.bytes.size() - i, per_line));
    listing_.write_continuation(code);
  }
}

// The first count in two columns; a second count (after a comma) with what follows it, and then
// the source text on a line of its own.
void listing_lines::write_timing(const std::string& timing) {
  listing_.write_count(cycle_count(timing.c_str()), 2);
  if (timing.size() <= 2) return;
  const std::string_view rest = std::string_view(timing).substr(2);
  const std::size_t comma = rest.find(',');
  listing_.write_text(rest.substr(0, comma + 1));
  const std::string_view second = rest.substr(comma + 1);
  // `second` runs to the end of the timing text, so its data is null-terminated.
  listing_.write_count(cycle_count(second.data()), 1);
  const std::size_t blank = second.find(' ');
  if (blank != std::string_view::npos) listing_.write_text(second.substr(blank));
  listing_.write_text(continuation);
}

void listing_lines::write_label_section(const labels_handler::label_table& labels) {
  labels.for_each_label(
      [&](std::string_view name, std::uint16_t value) { listing_.write_label_line(name, value); });
}
