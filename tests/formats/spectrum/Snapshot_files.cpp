/*
 * Sets the emulated machine's registers and RAM from a .sna or a version-1 .z80 image after
 * checking the file's size and fields, throwing std::runtime_error at the first mismatch. Both
 * loaders write registers through set_reg, R through set_r and the 48 KiB of RAM through load_ram.
 * The .z80 loader first expands compressed RAM with expanded. The .sna's PC lives in RAM, so it is
 * popped only after the RAM is in place.
 */
#include "Snapshot_files.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint16_t ram_start = 0x4000;
constexpr std::size_t ram_size = 0xC000;

std::uint16_t word_at(const std::vector<std::uint8_t>& file, std::size_t offset) {
  // Little-endian: bytes 34 12 give #1234.
  return static_cast<std::uint16_t>(file[offset] | file[offset + 1] << 8);
}

// A register pair from two bytes, the high one first (the .z80 header keeps A before F).
std::uint16_t pair(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}

void set_r(spectrum_48k& machine, std::uint8_t r) {
  // R's low seven bits and its bit 7 are set as separate registers, regR and regR7.
  machine.set_reg(regR, r & 0x7F);
  machine.set_reg(regR7, r & 0x80);
}

void load_ram(spectrum_48k& machine, const std::vector<std::uint8_t>& ram) {
  for (std::size_t i = 0; i < ram_size; ++i)
    machine.poke(static_cast<std::uint16_t>(ram_start + i), ram[i]);
}

// Version-1 compression: ED ED n b stands for n bytes b; a compressed block ends with 00 ED ED 00.
std::vector<std::uint8_t> expanded(const std::vector<std::uint8_t>& file, std::size_t from) {
  std::vector<std::uint8_t> ram;
  std::size_t at = from;
  // A run can overshoot: one starting at 49150 with a count of 5 ends the loop at 49155, which is
  // refused just below.
  while (ram.size() < ram_size) {
    if (at >= file.size()) throw std::runtime_error(".z80: the compressed RAM is cut short");
    // Only a pair of EDs opens a run, so ED ED 05 00 gives five zero bytes, while a single ED is
    // copied as it is.
    if (file[at] == 0xED && at + 1 < file.size() && file[at + 1] == 0xED) {
      if (at + 3 >= file.size()) throw std::runtime_error(".z80: a run is cut short");
      ram.insert(ram.end(), file[at + 2], file[at + 3]);
      at += 4;
    } else {
      ram.push_back(file[at++]);
    }
  }
  if (ram.size() != ram_size) throw std::runtime_error(".z80: a run goes past the RAM's end");
  const std::vector<std::uint8_t> end_marker{0x00, 0xED, 0xED, 0x00};
  // The marker must be the file's last four bytes, with nothing after it.
  if (file.size() != at + end_marker.size() ||
      !std::equal(end_marker.begin(), end_marker.end(), file.begin() + static_cast<long>(at)))
    throw std::runtime_error(".z80: the compressed RAM does not end with 00 ED ED 00 alone");
  return ram;
}

}  // namespace

void start_sna(spectrum_48k& machine, const std::vector<std::uint8_t>& file) {
  constexpr std::size_t header = 27;
  // 27 header bytes plus 49152 bytes of RAM make 49179.
  if (file.size() != header + ram_size)
    throw std::runtime_error(".sna: " + std::to_string(file.size()) + " bytes, not 49179");
  machine.set_reg(regI, file[0]);
  machine.set_reg(regHL_, word_at(file, 1));
  machine.set_reg(regDE_, word_at(file, 3));
  machine.set_reg(regBC_, word_at(file, 5));
  machine.set_reg(regAF_, word_at(file, 7));
  machine.set_reg(regHL, word_at(file, 9));
  machine.set_reg(regDE, word_at(file, 11));
  machine.set_reg(regBC, word_at(file, 13));
  machine.set_reg(regIY, word_at(file, 15));
  machine.set_reg(regIX, word_at(file, 17));
  // Bit 2 of this byte is IFF2, which becomes both flip-flops once the RETN below is done.
  const bool iff2 = file[19] & 0x04;
  set_r(machine, file[20]);
  machine.set_reg(regAF, word_at(file, 21));
  machine.set_reg(regSP, word_at(file, 23));
  if (file[25] > 2) throw std::runtime_error(".sna: interrupt mode " + std::to_string(file[25]));
  machine.set_reg(regIM, file[25]);
  // RAM goes in before the pop, since pop reads the return address from the stack in RAM at SP and
  // then raises SP by 2.
  load_ram(machine, {file.begin() + header, file.end()});
  // RETN: PC from the stack, IFF1 from IFF2.
  machine.set_reg(regPC, machine.pop());
  machine.set_reg(regIFF1, iff2);
  machine.set_reg(regIFF2, iff2);
}

void start_z80(spectrum_48k& machine, const std::vector<std::uint8_t>& file) {
  constexpr std::size_t header = 30;
  if (file.size() < header) throw std::runtime_error(".z80: shorter than its header");
  const std::uint16_t pc = word_at(file, 6);
  if (pc == 0) throw std::runtime_error(".z80: PC 0, a later version than 1");
  // A flags byte of FF is read as 1. Bit 0 of the flags is bit 7 of R, and bit 5 marks compressed
  // RAM.
  const std::uint8_t flags = file[12] == 0xFF ? 1 : file[12];
  machine.set_reg(regAF, pair(file[0], file[1]));
  machine.set_reg(regBC, word_at(file, 2));
  machine.set_reg(regHL, word_at(file, 4));
  machine.set_reg(regPC, pc);
  machine.set_reg(regSP, word_at(file, 8));
  machine.set_reg(regI, file[10]);
  set_r(machine, static_cast<std::uint8_t>((file[11] & 0x7F) | (flags & 1) << 7));
  machine.set_reg(regDE, word_at(file, 13));
  machine.set_reg(regBC_, word_at(file, 15));
  machine.set_reg(regDE_, word_at(file, 17));
  machine.set_reg(regHL_, word_at(file, 19));
  machine.set_reg(regAF_, pair(file[21], file[22]));
  machine.set_reg(regIY, word_at(file, 23));
  machine.set_reg(regIX, word_at(file, 25));
  machine.set_reg(regIFF1, file[27] != 0);
  machine.set_reg(regIFF2, file[28] != 0);
  // Only the low two bits are the interrupt mode, and a mode of 3 is refused.
  if ((file[29] & 0x03) > 2) throw std::runtime_error(".z80: interrupt mode 3");
  machine.set_reg(regIM, file[29] & 0x03);
  if (flags & 0x20) {
    load_ram(machine, expanded(file, header));
  } else {
    if (file.size() != header + ram_size)
      throw std::runtime_error(".z80: uncompressed, but not 49152 bytes of RAM");
    load_ram(machine, {file.begin() + header, file.end()});
  }
}
