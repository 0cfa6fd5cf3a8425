// The listing's share of the final pass: one entry per source line (address, code, timing and
// text), what control lines add (texts, switches, cycle-counted blocks) and the label section.
// The run hands it each line's result; the timing of the timing column and of counted blocks is
// computed here.
#pragma once

#include <cstdint>
#include <string_view>

#include "encode/Line_result.h"
#include "listing/Listing_writer.h"
#include "listing/Machine_timing.h"
#include "resolve/Labels.h"

class listing_lines {
 public:
  explicit listing_lines(listing_writer& listing) : listing_(listing) {}

  // The machine whose timing the timing column and counted blocks show.
  void set_machine_timing(const machine_timing& timing) { timing_ = timing; }

  // An extended source's entries show every byte of their line, four on each listing line.
  void list_every_byte() { every_byte_ = true; }

  // Carries out a control line's command: its switch, or its text in the listing.
  void carry_out(const control_command& command);
  // After the last line of an included file.
  void end_included_file(std::string_view name);
  // The entry of a line that is not a control line; its clock cycles go to a counted block.
  void write_entry(const line_result& line);
  // The labels in ascending byte order, each padded to 13 columns with its value.
  void write_label_section(const labels_handler::label_table& labels);

  // Clock cycles of a timing text: its leading number, under Amstrad timing raised to a
  // multiple of 4 (at least 4).
  static std::uint8_t cycle_count(const char* timing_text, bool amstrad_timing);

 private:
  std::uint8_t cycle_count(const char* timing_text) const {
    return cycle_count(timing_text, amstrad_timing_);
  }
  void write_timing(const std::string& timing);
  // The entry of a line whose instruction is timed for the timing column or a counted block.
  void write_timed_entry(const instruction_class_base& instruction,
                         const listing_writer::code_fields* fields, std::string_view text);
  // The lines of further bytes below a long entry (the code fields as the entry left them).
  void write_continuations(const line_result& line, listing_writer::code_fields& code);
  // The instruction's timing text on the machine chosen.
  std::string timing_of(const instruction_class_base& instruction) const {
    std::string text = instruction.timing();
    if (!timing_.changes_timing()) return text;
    return timing_.timing_text(instruction.opcode(), text, amstrad_timing_);
  }

  listing_writer& listing_;
  machine_timing timing_{run_options{}};
  bool every_byte_ = false;
  bool hex_addresses_ = true;
  bool timing_column_ = false;
  bool amstrad_timing_ = false;
  bool cycle_counting_ = false;
  std::uint32_t cycle_total_ = 0;
};
