#include "formats/Binary_image.h"

namespace {

constexpr std::uint16_t cpm_program_start = 0x0100;
// The first address past the program area of a 64 KiB CP/M 2.2 system as MOVCPM lays it out: its
// console command processor (CCP) starts there, and a program that reaches it is refused ("BAD
// LOAD"). Smaller systems end their program area lower; none that runs a larger one is usual.
constexpr std::uint16_t cpm_program_area_end = 0xE400;
// An MSX's BIOS and BASIC ROMs fill the first 32 KiB under MSX-BASIC; BLOAD fills RAM from here.
constexpr std::uint16_t msx_basic_ram_start = 0x8000;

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
  format_result result{in.image.bytes(cpm_program_start, in.image.highest(), in.fill), {}};
  if (in.image.lowest() != cpm_program_start)
    result.warnings.push_back("com: the program's lowest address is " +
                              address_text(in.image.lowest()) +
                              ", not #0100: CP/M starts a program at #0100, where the file holds "
                              "fill bytes");
  if (in.image.highest() >= cpm_program_area_end)
    result.warnings.push_back("com: the program ends at " + address_text(in.image.highest()) +
                              ", beyond #E3FF, the top of a 64 KiB CP/M 2.2 system's program "
                              "area (its CCP starts at #E400): CP/M will not load it");
  return result;
}

format_result msx_bload(const format_inputs& in) {
  if (in.image.empty()) return nothing_placed("bload");
  std::vector<std::uint8_t> out{0xFE};
  append_word(out, in.image.lowest());
  append_word(out, in.image.highest());
  append_word(out, in.entry);
  const auto bytes = in.image.bytes(in.image.lowest(), in.image.highest(), in.fill);
  out.insert(out.end(), bytes.begin(), bytes.end());
  format_result result{std::move(out), {}};
  if (in.image.lowest() < msx_basic_ram_start)
    result.warnings.push_back("bload: the program places bytes from " +
                              address_text(in.image.lowest()) +
                              ", below #8000: under MSX-BASIC the BIOS and BASIC ROMs fill "
                              "#0000-#7FFF, and BLOAD loads into RAM");
  return result;
}
