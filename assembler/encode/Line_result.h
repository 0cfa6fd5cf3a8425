// The seam between the stages and the run's outputs. The encoder turns one line's record into a
// line_result; the run consumes it and alone talks to the object file, the listing, the summary
// and every further output. A new output is a line_output the run is given, never a new
// dependency of the stages.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"
#include "instructions/Instruction.h"
#include "parse/Line_record.h"

namespace labels_handler {
class label_table;
}

struct line_result {
  // The line as read (tabs expanded), valid until the next line is encoded.
  std::string_view text;
  // The location counter when the line began; the bytes go to address, address + 1, ...
  std::uint16_t address = 0;
  // Every byte the line placed, in order; valid until the next line is encoded.
  std::span<const std::uint8_t> bytes;
  // Where the bytes of the line's last placing operation start: the listing shows those.
  std::size_t listed_bytes_from = 0;
  // The listing shows "00" before the code field (a data word whose low byte is 0).
  bool leading_zero = false;
  // The instruction the line selected, for its timing; set even when its operand failed.
  const instruction_class_base* instruction = nullptr;
  // An ORG line: the object file starts a new record at `origin` (set when sets_origin is).
  bool sets_origin = false;
  std::uint16_t origin = 0;
  // The errors the line holds, in the order of the line.
  std::vector<line_error> errors;
  // Set when kind is line_kind::command.
  control_command command;
  line_kind kind = line_kind::other;
  // The label the line defined (a local one by its full name), valid until the next line is
  // encoded; empty when it defined none. `equ_line`: its value is an EQU's.
  std::string_view label;
  bool equ_line = false;

  // The bytes the listing shows (at most four), first byte most significant.
  std::uint32_t listed_code() const {
    std::uint32_t code = 0;
    for (std::size_t i = listed_bytes_from; i < bytes.size(); ++i) code = code << 8 | bytes[i];
    return code;
  }
  bool has_code() const { return !bytes.empty(); }
};

// A further output of a run: it sees every line of the final pass with its number (from 1), then
// the label table. Checks may also watch the addresses of the first pass.
class line_output {
 public:
  virtual ~line_output() = default;
  virtual void first_pass_line(std::uint16_t /*address*/) {}
  virtual void final_pass_line(std::uint32_t line_number, const line_result& line) = 0;
  // After the last line and the other outputs; `errors` is the run's error count.
  virtual void final_pass_done(const labels_handler::label_table& labels, std::uint32_t errors) = 0;
};
