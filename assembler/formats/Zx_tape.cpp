#include "formats/Zx_tape.h"

#include <string>

namespace {

// BASIC keyword tokens.
constexpr std::uint8_t CODE = 0xAF, USR = 0xC0, LOAD = 0xEF, RANDOMIZE = 0xF9, CLEAR = 0xFD;
constexpr std::uint8_t header_flag = 0x00, data_flag = 0xFF;
constexpr std::uint8_t program_type = 0, bytes_type = 3;
constexpr std::uint16_t loader_line = 10;

// Where the program can start. On a 48K Spectrum BASIC's program area starts at #5CCB. While the
// loader's LOAD "" CODE runs, BASIC's workspace follows the loader, the end marker of its (empty)
// variables and the command that loaded it, LOAD "NAME" with a name of at most 10 characters
// (LOAD, two quotes, ENTER and the line's end marker besides). Above the workspace LOAD "" CODE
// takes room for two tape headers, then stacks its missing start and length as numbers; BASIC
// stacks a number only while more than 80 bytes stay free below the machine stack, which then
// reaches 23 bytes below RAMTOP (the GO SUB stack's marker, the error and statement return
// addresses, and the calculator's 8 words). CLEAR sets RAMTOP just below the program; its own
// check (RAMTOP more than 50 bytes above the workspace) asks for less.
constexpr unsigned basic_program_start = 0x5CCB;
constexpr unsigned variables_end_marker = 1;
constexpr unsigned longest_load_command = 1 + 2 + 10 + 1 + 1;
constexpr unsigned tape_headers = 2 * 17, stacked_number = 5, free_below_stack = 80;
constexpr unsigned stack_below_ramtop = 23;

// A number as BASIC stores it: its digits, then 0x0E and the hidden small-integer form.
void append_number(std::vector<std::uint8_t>& line, std::uint16_t value) {
  for (const char digit : std::to_string(value)) line.push_back(static_cast<std::uint8_t>(digit));
  line.insert(line.end(), {0x0E, 0x00, 0x00});
  append_word(line, value);
  line.push_back(0x00);
}

std::vector<std::uint8_t> loader_program(std::uint16_t clear, std::uint16_t entry) {
  std::vector<std::uint8_t> line{CLEAR};
  append_number(line, clear);
  line.insert(line.end(), {':', LOAD, '"', '"', CODE, ':', RANDOMIZE, USR});
  append_number(line, entry);
  line.push_back(0x0D);
  // Before the text: the line number (big-endian) and the text's length.
  const auto length = static_cast<std::uint16_t>(line.size());
  line.insert(line.begin(), {0, loader_line, static_cast<std::uint8_t>(length & 0xFF),
                             static_cast<std::uint8_t>(length >> 8)});
  return line;
}

// One tape block: its length, the flag, the payload and the XOR of flag and payload.
void append_block(std::vector<std::uint8_t>& tape, std::uint8_t flag,
                  const std::vector<std::uint8_t>& payload) {
  append_word(tape, static_cast<std::uint32_t>(payload.size() + 2));
  std::uint8_t check = flag;
  tape.push_back(flag);
  for (const std::uint8_t b : payload) {
    tape.push_back(b);
    check ^= b;
  }
  tape.push_back(check);
}

std::vector<std::uint8_t> header(std::uint8_t type, std::string_view name, std::size_t length,
                                 std::uint16_t parameter_1, std::uint16_t parameter_2) {
  std::vector<std::uint8_t> out{type};
  for (std::size_t i = 0; i < 10; ++i)
    out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ');
  append_word(out, static_cast<std::uint32_t>(length));
  append_word(out, parameter_1);
  append_word(out, parameter_2);
  return out;
}

// The loader with the longest numbers: five digits each.
std::uint16_t lowest_loadable_address() {
  const auto workspace = basic_program_start + loader_program(65535, 65535).size() +
                         variables_end_marker + longest_load_command;
  const auto stack_end = workspace + tape_headers + 2 * stacked_number;
  const auto lowest_ramtop = stack_end + free_below_stack + 1 + stack_below_ramtop;
  return static_cast<std::uint16_t>(lowest_ramtop + 1);
}

}  // namespace

format_result zx_tape(const format_inputs& in) {
  const program_image& image = in.image;
  if (image.empty()) return nothing_placed("tap");
  static const std::uint16_t lowest_loadable = lowest_loadable_address();
  if (image.lowest() < lowest_loadable)
    return refuse("tap: the BASIC loader can load a program at " + address_text(lowest_loadable) +
                  " or above (below it BASIC keeps the loader, its workspace and its stacks); "
                  "the program places bytes at " +
                  address_text(image.lowest()));
  const auto program = loader_program(static_cast<std::uint16_t>(image.lowest() - 1), in.entry);
  const auto code = image.bytes(image.lowest(), image.highest(), in.fill);
  std::vector<std::uint8_t> tape;
  append_block(tape, header_flag,
               header(program_type, in.name, program.size(), loader_line,
                      static_cast<std::uint16_t>(program.size())));
  append_block(tape, data_flag, program);
  append_block(tape, header_flag, header(bytes_type, in.name, code.size(), image.lowest(), 0x8000));
  append_block(tape, data_flag, code);
  return {std::move(tape), {}};
}
