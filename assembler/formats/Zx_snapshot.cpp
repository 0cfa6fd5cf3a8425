#include "formats/Zx_snapshot.h"

#include <string>

#include "formats/Snapshot_stack.h"

namespace {

constexpr std::uint16_t ram_start = 0x4000;
constexpr std::uint8_t i_register = 0x3F;
constexpr std::uint16_t iy_register = 0x5C3A;  // the system variables' base, as the ROM keeps it
constexpr std::uint8_t interrupt_mode = 1;
constexpr std::uint8_t border = 7;

constexpr std::size_t sna_header_size = 27;
constexpr std::size_t z80_header_size = 30;
constexpr std::uint8_t z80_compressed = 0x20;  // in the flags byte, beside the border
constexpr std::uint8_t ed = 0xED;
constexpr std::size_t longest_run = 255, shortest_run = 5;

// The RAM both snapshots hold, with the start address stored in the free word `stack`; or the
// reason the format cannot hold the program.
struct spectrum_ram {
  std::vector<std::uint8_t> bytes;  // #4000-#FFFF
  std::uint16_t stack = 0;
  std::string refusal;
};

spectrum_ram ram_of(const format_inputs& in, std::string_view format) {
  const program_image& image = in.image;
  if (image.empty()) return {{}, 0, nothing_placed(format).refusal};
  if (image.lowest() < ram_start)
    return {{},
            0,
            std::string(format) + ": a snapshot holds the RAM from #4000; the program places " +
                "bytes at " + address_text(image.lowest())};
  const auto stack = highest_free_word(image, ram_start);
  if (!stack) return {{}, 0, no_free_word(format, ram_start).refusal};
  spectrum_ram ram{image.bytes(ram_start, 0xFFFF, in.fill), *stack, {}};
  put_word(ram.bytes, ram.stack - ram_start, in.entry);
  return ram;
}

// Version-1 compression: a run of five or more equal bytes, or of two or more ED bytes, becomes
// ED ED n b (n at most 255). The byte after a single ED is written as it is: a run there would
// put three ED bytes in a row, whose first two a reader takes for the run's mark.
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& ram) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < ram.size()) {
    const std::uint8_t b = ram[i];
    std::size_t run = 1;
    while (i + run < ram.size() && ram[i + run] == b && run < longest_run) ++run;
    if (run >= shortest_run || (b == ed && run >= 2)) {
      out.insert(out.end(), {ed, ed, static_cast<std::uint8_t>(run), b});
    } else if (b == ed) {
      out.push_back(ed);
      if (i + 1 < ram.size()) out.push_back(ram[i + 1]);
      run = 2;
    } else {
      out.insert(out.end(), run, b);
    }
    i += run;
  }
  out.insert(out.end(), {0x00, ed, ed, 0x00});
  return out;
}

}  // namespace

format_result zx_sna_snapshot(const format_inputs& in) {
  const spectrum_ram ram = ram_of(in, "sna");
  if (!ram.refusal.empty()) return refuse(ram.refusal);
  std::vector<std::uint8_t> out(sna_header_size, 0);
  out[0] = i_register;
  put_word(out, 15, iy_register);
  // Byte 19 (IFF2 in bit 2), R and the other registers stay 0.
  put_word(out, 23, ram.stack);
  out[25] = interrupt_mode;
  out[26] = border;
  out.insert(out.end(), ram.bytes.begin(), ram.bytes.end());
  return {std::move(out), {}};
}

format_result zx_z80_snapshot(const format_inputs& in) {
  const spectrum_ram ram = ram_of(in, "z80");
  if (!ram.refusal.empty()) return refuse(ram.refusal);
  // A PC of 0 in the header marks a later version of the format, whose header goes on.
  if (in.entry == 0)
    return refuse(
        "z80: a version-1 snapshot cannot start a program at #0000 (a PC of 0 marks a "
        "later version)");
  std::vector<std::uint8_t> out(z80_header_size, 0);
  put_word(out, 6, in.entry);
  put_word(out, 8, static_cast<std::uint16_t>(ram.stack + 2));
  out[10] = i_register;
  out[12] = static_cast<std::uint8_t>(border << 1 | z80_compressed);  // bit 0: R's bit 7, 0
  put_word(out, 23, iy_register);
  // IFF1 and IFF2 (bytes 27 and 28) stay 0.
  out[29] = interrupt_mode;
  const auto memory = compressed(ram.bytes);
  out.insert(out.end(), memory.begin(), memory.end());
  return {std::move(out), {}};
}
