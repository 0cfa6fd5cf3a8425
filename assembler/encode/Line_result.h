// The seam between the line assembler and the run's outputs. The line assembler turns one line
// into a line_result; the run consumes it and alone talks to the object file, the listing, the
// summary and every further output. A new output is a line_output the run is given, never a
// new dependency of the line assembler.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"
#include "instructions/Instruction.h"

namespace labels_handler {
class label_table;
}

// A control line ("*" in column 1) that was recognised: its command letter and switch.
struct control_command {
  char letter = 0;           // 'A', 'C', 'D', 'E', 'H' or 'T'; 0 when the line holds none
  bool on = false;           // the "+" of A, C, D and T
  std::string_view heading;  // the text of an H command
};

// What a line counts for in the summary.
enum class line_kind : std::uint8_t { other, instruction, directive, command };

struct line_result {
  // The line as read (tabs expanded), valid until the next line is assembled.
  std::string_view text;
  // The location counter when the line began; the bytes go to address, address + 1, ...
  std::uint16_t address = 0;
  // Every byte the line placed, in order. An instruction or a datum takes at most four; the
  // room beyond is for an instruction table that lets a mnemonic without operands place bytes
  // and its operand place more.
  std::array<std::uint8_t, 8> bytes{};
  std::uint8_t byte_count = 0;
  // Where the bytes of the line's last placing operation start: the listing shows those (set
  // with the bytes).
  std::uint8_t listed_bytes_from = 0;
  // The listing shows "00" before the code field (a data word whose low byte is 0).
  bool leading_zero = false;
  // The instruction the line selected, for its timing; set even when its operand failed.
  const instruction_class_base* instruction = nullptr;
  // An ORG line: the object file starts a new record at `origin` (set when sets_origin is).
  bool sets_origin = false;
  std::uint16_t origin = 0;
  // The errors the line holds, in the order found.
  std::vector<line_error> errors;
  // Set when kind is line_kind::command.
  control_command command;
  line_kind kind = line_kind::other;
  // Pass 1 added the line's label to the table.
  bool label_added = false;
  bool equ_line = false;

  // The bytes the listing shows, first byte most significant.
  std::uint32_t listed_code() const {
    std::uint32_t code = 0;
    for (unsigned i = listed_bytes_from; i < byte_count; ++i) code = code << 8 | bytes[i];
    return code;
  }
  bool has_code() const { return byte_count != 0; }
};

// A further output of a run: it sees every line of the final pass with its number (from 1),
// then the label table. Checks may also watch pass 1.
class line_output {
 public:
  virtual ~line_output() = default;
  virtual void first_pass_line(const line_result& /*line*/) {}
  virtual void final_pass_line(std::uint32_t line_number, const line_result& line) = 0;
  // After the last line and the other outputs; `errors` is the run's error count.
  virtual void final_pass_done(const labels_handler::label_table& labels, std::uint32_t errors) = 0;
};
