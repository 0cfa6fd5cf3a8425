// A 48K ZX Spectrum on Debian's z80ex emulator: the 16 KiB ROM from #0000 (writes to it are lost,
// as on the machine), RAM from #4000 to #FFFF, the keyboard read through the ULA's port #FE, and
// the maskable interrupt the ULA raises at the start of every frame of 69888 T-states (50 Hz).
// A trap runs a handler whenever an instruction is about to be executed at its address; the
// handler may read and change the registers and memory, or stop the run.
#pragma once

#include <z80ex/z80ex.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Keyboard.h"

class spectrum_48k {
 public:
  static constexpr std::size_t rom_size = 0x4000;
  static constexpr long frame_tstates = 69888;

  explicit spectrum_48k(const std::vector<std::uint8_t>& rom);

  std::uint8_t peek(std::uint16_t address) const { return memory_[address]; }
  // A write as the processor makes it: lost on the ROM.
  void poke(std::uint16_t address, std::uint8_t value);
  std::uint16_t peek_word(std::uint16_t address) const;

  std::uint16_t reg(Z80_REG_T r) const;
  void set_reg(Z80_REG_T r, std::uint16_t value);
  std::uint16_t pop();

  keyboard_matrix& keyboard() { return keyboard_; }

  void trap(std::uint16_t address, std::function<void()> handler);
  bool trapped(std::uint16_t address) const { return traps_.contains(address); }
  void remove_trap(std::uint16_t address) { traps_.erase(address); }
  // Runs until `frames` more frames have passed or a trap calls stop(); false when stopped.
  bool run_frames(long frames);
  void stop() { stopped_ = true; }
  long frame() const { return frame_; }

 private:
  static Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine);
  static void write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* machine);
  static Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD port, void* machine);
  static void write_port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
  static Z80EX_BYTE read_interrupt_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

  void step();
  bool at_trap() const;

  struct cpu_deleter {
    void operator()(Z80EX_CONTEXT* cpu) const { z80ex_destroy(cpu); }
  };
  std::array<std::uint8_t, 0x10000> memory_{};
  keyboard_matrix keyboard_;
  std::unique_ptr<Z80EX_CONTEXT, cpu_deleter> cpu_;
  std::map<std::uint16_t, std::function<void()>> traps_;
  long frame_ = 0;
  long tstate_ = 0;  // within the frame
  bool stopped_ = false;
  bool trap_ran_ = false;  // the trap at the processor's address has run
};
