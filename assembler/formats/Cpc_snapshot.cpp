#include "formats/Cpc_snapshot.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "formats/Snapshot_stack.h"

namespace {

constexpr std::size_t header_size = 0x100;
constexpr std::string_view identification = "MV - SNA";
constexpr std::uint8_t version = 2;
constexpr std::uint8_t interrupt_mode = 1;
constexpr std::uint8_t cpc_464 = 0;
constexpr std::uint16_t memory_kib = 64;

// The gate array: pen 0 selected; the firmware's default inks for pens 0 to 15 and the border as
// hardware colour numbers (blue, bright yellow, bright cyan, bright red, bright white, black,
// bright blue, bright magenta, cyan, yellow, pastel blue, pink, bright green, pastel green, and
// the first colours of the flashing pens 14 and 15, blue and pink; a blue border); screen mode 1
// with the lower (bit 2) and upper (bit 3) ROM disabled.
constexpr std::uint8_t selected_pen = 0;
constexpr std::array<std::uint8_t, 17> palette{0x04, 0x0A, 0x13, 0x0C, 0x0B, 0x14, 0x15, 0x0D, 0x06,
                                               0x1E, 0x1F, 0x07, 0x12, 0x19, 0x04, 0x07, 0x04};
constexpr std::uint8_t mode_1_roms_disabled = 0x01 | 0x04 | 0x08;
constexpr std::uint8_t base_ram = 0;

// The CRTC registers 0 to 17 as the firmware sets them for the 50 Hz screen (the light pen's 16
// and 17 read 0), register 0 selected.
constexpr std::uint8_t selected_crtc_register = 0;
constexpr std::array<std::uint8_t, 18> crtc{0x3F, 0x28, 0x2E, 0x8E, 0x26, 0x00, 0x19, 0x1E, 0x00,
                                            0x07, 0x00, 0x00, 0x30, 0x00, 0xC0, 0x00, 0x00, 0x00};
constexpr std::uint8_t upper_rom = 0;

// The PPI: port A an output holding 0, port B an input (a 464 with no printer and no expansion
// reads #7E: Amstrad, 50 Hz), port C 0 (sound chip inactive, tape motor off, keyboard line 0),
// the control word #82.
constexpr std::array<std::uint8_t, 4> ppi{0x00, 0x7E, 0x00, 0x82};

// The sound chip: register 14 (the keyboard port, which the firmware reads every frame) selected;
// no tone, noise or volume (the mixer #3F), its port A an input reading #FF (no key pressed).
constexpr std::uint8_t selected_psg_register = 14;
constexpr std::array<std::uint8_t, 16> psg{0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0xFF, 0};

template <std::size_t n>
void put_bytes(std::vector<std::uint8_t>& out, std::size_t offset,
               const std::array<std::uint8_t, n>& bytes) {
  std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

format_result cpc_snapshot(const format_inputs& in) {
  const program_image& image = in.image;
  if (image.empty()) return nothing_placed("cpcsna");
  const auto stack = highest_free_word(image, 0x0000);
  if (!stack) return no_free_word("cpcsna", 0x0000);
  std::vector<std::uint8_t> out(header_size, 0);
  std::copy(identification.begin(), identification.end(), out.begin());
  out[0x10] = version;
  // The registers, from F at #11 on, stay 0 but for these.
  put_word(out, 0x21, static_cast<std::uint16_t>(*stack + 2));
  put_word(out, 0x23, in.entry);
  out[0x25] = interrupt_mode;
  out[0x2E] = selected_pen;
  put_bytes(out, 0x2F, palette);
  out[0x40] = mode_1_roms_disabled;
  out[0x41] = base_ram;
  out[0x42] = selected_crtc_register;
  put_bytes(out, 0x43, crtc);
  out[0x55] = upper_rom;
  put_bytes(out, 0x56, ppi);
  out[0x5A] = selected_psg_register;
  put_bytes(out, 0x5B, psg);
  put_word(out, 0x6B, memory_kib);
  out[0x6D] = cpc_464;
  const auto memory = image.bytes(0x0000, 0xFFFF, in.fill);
  out.insert(out.end(), memory.begin(), memory.end());
  return {std::move(out), {}};
}
