#include "Spectrum_48k.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The ULA holds the interrupt line active for the first 32 T-states of a frame; a processor that
// has interrupts disabled all that time misses the frame's interrupt.
constexpr long interrupt_length = 32;

}  // namespace

spectrum_48k::spectrum_48k(const std::vector<std::uint8_t>& rom)
    : cpu_(z80ex_create(read_memory, this, write_memory, this, read_port, this, write_port, this,
                        read_interrupt_vector, this)) {
  if (rom.size() != rom_size) throw std::runtime_error("a 48K Spectrum's ROM holds 16384 bytes");
  std::copy(rom.begin(), rom.end(), memory_.begin());
}

void spectrum_48k::poke(std::uint16_t address, std::uint8_t value) {
  if (address >= rom_size) memory_[address] = value;
}

std::uint16_t spectrum_48k::peek_word(std::uint16_t address) const {
  return static_cast<std::uint16_t>(peek(address) | peek(static_cast<std::uint16_t>(address + 1))
                                                        << 8);
}

std::uint16_t spectrum_48k::reg(Z80_REG_T r) const {
  return z80ex_get_reg(cpu_.get(), r);
}

void spectrum_48k::set_reg(Z80_REG_T r, std::uint16_t value) {
  z80ex_set_reg(cpu_.get(), r, value);
}

std::uint16_t spectrum_48k::pop() {
  const std::uint16_t sp = reg(regSP);
  set_reg(regSP, static_cast<std::uint16_t>(sp + 2));
  return peek_word(sp);
}

void spectrum_48k::trap(std::uint16_t address, std::function<void()> handler) {
  traps_[address] = std::move(handler);
}

Z80EX_BYTE spectrum_48k::read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
  return static_cast<spectrum_48k*>(machine)->memory_[address];
}

void spectrum_48k::write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value,
                                void* machine) {
  static_cast<spectrum_48k*>(machine)->poke(address, value);
}

// Every even port is the ULA's: the keyboard in bits 0-4, the other bits high (no tape signal on
// EAR: the tape is fed through the ROM's loading routine instead).
Z80EX_BYTE spectrum_48k::read_port(Z80EX_CONTEXT*, Z80EX_WORD port, void* machine) {
  if (port & 1) return 0xFF;
  const auto& keys = static_cast<spectrum_48k*>(machine)->keyboard_;
  return static_cast<Z80EX_BYTE>(0xE0 | keys.read(static_cast<std::uint8_t>(port >> 8)));
}

void spectrum_48k::step() {
  trap_ran_ = false;
  tstate_ += z80ex_step(cpu_.get());
  if (tstate_ >= frame_tstates) {
    tstate_ -= frame_tstates;
    ++frame_;
  }
  if (tstate_ < interrupt_length) tstate_ += z80ex_int(cpu_.get());
}

bool spectrum_48k::at_trap() const {
  return !trap_ran_ && z80ex_last_op_type(cpu_.get()) == 0 && traps_.contains(reg(regPC));
}

bool spectrum_48k::run_frames(long frames) {
  stopped_ = false;
  const long end = frame_ + frames;
  while (frame_ < end) {
    if (at_trap()) {
      const std::uint16_t pc = reg(regPC);
      traps_.at(pc)();
      trap_ran_ = reg(regPC) == pc;  // a handler that moved the processor may land on a trap
      if (stopped_) return false;
      continue;
    }
    step();
  }
  return true;
}
