#include "formats/Binary_image.h"

namespace {

constexpr std::uint16_t cpm_program_start = 0x0100;

}  // namespace

format_result binary_image(const format_inputs& in) {
  if (in.image.empty()) return nothing_placed("bin");
  return {in.image.bytes(in.image.lowest(), in.image.highest(), in.fill), {}};
}

format_result cpm_program(const format_inputs& in) {
  if (in.image.empty()) return nothing_placed("com");
  if (in.image.lowest() < cpm_program_start)
    return refuse("com: a CP/M program starts at #0100; the program places bytes at " +
                  address_text(in.image.lowest()));
  return {in.image.bytes(cpm_program_start, in.image.highest(), in.fill), {}};
}

format_result msx_bload(const format_inputs& in) {
  if (in.image.empty()) return nothing_placed("bload");
  std::vector<std::uint8_t> out{0xFE};
  append_word(out, in.image.lowest());
  append_word(out, in.image.highest());
  append_word(out, in.entry);
  const auto bytes = in.image.bytes(in.image.lowest(), in.image.highest(), in.fill);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return {std::move(out), {}};
}
