// Runs single Z80 instructions on Debian's z80ex emulator and reports what they cost.
//
// Each input line: the instruction's bytes in hexadecimal, then AF BC DE HL IX IY SP in
// hexadecimal. The instruction is placed at #8000 in zeroed memory, the registers are set, and
// the emulator executes the instruction (its prefixes included). Each output line: the T-states
// spent and the number of memory reads the emulator marked as opcode fetches (M1).
#include <z80ex/z80ex.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr Z80EX_WORD code_address = 0x8000;

struct machine {
  std::array<Z80EX_BYTE, 0x10000> memory{};
  unsigned opcode_fetches = 0;
};

Z80EX_BYTE read_memory(Z80EX_CONTEXT*, Z80EX_WORD address, int m1_state, void* data) {
  auto& m = *static_cast<machine*>(data);
  if (m1_state) ++m.opcode_fetches;
  return m.memory[address];
}
void write_memory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
  static_cast<machine*>(data)->memory[address] = value;
}
Z80EX_BYTE read_port(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
  return 0xFF;
}
void write_port(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE read_interrupt_vector(Z80EX_CONTEXT*, void*) {
  return 0xFF;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    std::string bytes;
    fields >> bytes;
    machine m;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      m.memory[code_address + i / 2] =
          static_cast<Z80EX_BYTE>(std::stoul(bytes.substr(i, 2), nullptr, 16));
    Z80EX_CONTEXT* cpu = z80ex_create(read_memory, &m, write_memory, &m, read_port, &m, write_port,
                                      &m, read_interrupt_vector, &m);
    for (const Z80_REG_T reg : {regAF, regBC, regDE, regHL, regIX, regIY, regSP}) {
      unsigned value = 0;
      fields >> std::hex >> value;
      z80ex_set_reg(cpu, reg, static_cast<Z80EX_WORD>(value));
    }
    z80ex_set_reg(cpu, regPC, code_address);
    int tstates = 0;
    do {
      tstates += z80ex_step(cpu);
    } while (z80ex_last_op_type(cpu) != 0);
    std::cout << tstates << ' ' << m.opcode_fetches << '\n';
    z80ex_destroy(cpu);
  }
  return 0;
}
