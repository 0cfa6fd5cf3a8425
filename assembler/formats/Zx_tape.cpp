#include "formats/Zx_tape.h"

#include <string>

namespace {

// BASIC keyword tokens.
constexpr std::uint8_t CODE = 0xAF, USR = 0xC0, LOAD = 0xEF, RANDOMIZE = 0xF9, CLEAR = 0xFD;
constexpr std::uint8_t header_flag = 0x00, data_flag = 0xFF;
constexpr std::uint8_t program_type = 0, bytes_type = 3;
constexpr std::uint16_t loader_line = 10;
constexpr std::uint16_t lowest_ram = 0x4000;

// A number as BASIC stores it: its digits, then 0x0E and the hidden small-integer form.
void append_number(std::vector<std::uint8_t>& line, std::uint16_t value) {
  for (const char digit : std::to_string(value)) line.push_back(static_cast<std::uint8_t>(digit));
  line.insert(line.end(), {0x0E, 0x00, 0x00});
  append_word(line, value);
  line.push_back(0x00);
}

std::vector<std::uint8_t> loader_program(std::uint16_t clear, std::uint16_t entry) {
  std::vector<std::uint8_t> text{CLEAR};
  append_number(text, clear);
  text.insert(text.end(), {':', LOAD, '"', '"', CODE, ':', RANDOMIZE, USR});
  append_number(text, entry);
  text.push_back(0x0D);
  std::vector<std::uint8_t> line{0, loader_line};  // the line number is big-endian
  append_word(line, static_cast<std::uint32_t>(text.size()));
  line.insert(line.end(), text.begin(), text.end());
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

}  // namespace

format_result zx_tape(const format_inputs& in) {
  const program_image& image = in.image;
  if (image.empty()) return nothing_placed("tap");
  if (image.lowest() < lowest_ram)
    return refuse("tap: the Spectrum's RAM starts at #4000; the program places bytes at " +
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
