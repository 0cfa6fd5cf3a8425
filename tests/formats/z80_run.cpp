// Runs a binary image on libz80ex: loads IMAGE at LOAD into a memory of #AA bytes, sets the
// registers given as NAME=HEX, and runs from ENTRY until the program returns (to the address on
// top of the stack when it starts, the stack two above where it was then) or halts. Without SP
// among the registers, the stack is at #FFF0 with a return address of 0. Prints the registers and
// each OUT as "OUT PP VV", and writes the 64 KiB memory to MEMORY_OUT.
// Registers: A, AF, BC, DE, HL, IX, IY, SP, AF', BC', DE', HL', I, R, IM, IFF1, IFF2.
// Usage: z80_run IMAGE LOAD ENTRY MEMORY_OUT [NAME=HEX]...
#include <z80ex/z80ex.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

Z80EX_BYTE memory[0x10000];

Z80EX_BYTE read_memory(Z80EX_CONTEXT* cpu, Z80EX_WORD address, int m1, void* data) {
  (void)cpu, (void)m1, (void)data;
  return memory[address];
}
void write_memory(Z80EX_CONTEXT* cpu, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
  (void)cpu, (void)data;
  memory[address] = value;
}
Z80EX_BYTE read_port(Z80EX_CONTEXT* cpu, Z80EX_WORD port, void* data) {
  (void)cpu, (void)port, (void)data;
  return 0xFF;
}
void write_port(Z80EX_CONTEXT* cpu, Z80EX_WORD port, Z80EX_BYTE value, void* data) {
  (void)cpu, (void)data;
  std::printf("OUT %02X %02X\n", port & 0xFF, value);
}
Z80EX_BYTE read_interrupt_vector(Z80EX_CONTEXT* cpu, void* data) {
  (void)cpu, (void)data;
  return 0xFF;
}

unsigned number(const char* text, int base) {
  return static_cast<unsigned>(std::strtoul(text, nullptr, base));
}

// Sets the register named in NAME=HEX; false when there is no such register.
bool set_register(Z80EX_CONTEXT* cpu, std::string_view setting) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = setting.substr(0, equals);
  const unsigned value = number(setting.data() + equals + 1, 16);
  if (name == "A") {
    z80ex_set_reg(cpu, regAF,
                  static_cast<Z80EX_WORD>((value << 8) | (z80ex_get_reg(cpu, regAF) & 0xFF)));
    return true;
  }
  static const struct {
    std::string_view name;
    Z80_REG_T reg;
  } registers[] = {{"AF", regAF},   {"BC", regBC},   {"DE", regDE},     {"HL", regHL},
                   {"IX", regIX},   {"IY", regIY},   {"SP", regSP},     {"AF'", regAF_},
                   {"BC'", regBC_}, {"DE'", regDE_}, {"HL'", regHL_},   {"I", regI},
                   {"R", regR},     {"IM", regIM},   {"IFF1", regIFF1}, {"IFF2", regIFF2}};
  for (const auto& r : registers)
    if (r.name == name) {
      z80ex_set_reg(cpu, r.reg, static_cast<Z80EX_WORD>(value));
      if (r.reg == regR) z80ex_set_reg(cpu, regR7, static_cast<Z80EX_WORD>(value & 0x80));
      return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: z80_run IMAGE LOAD ENTRY MEMORY_OUT [NAME=HEX]...\n");
    return 2;
  }
  std::memset(memory, 0xAA, sizeof memory);
  const unsigned load = number(argv[2], 0) & 0xFFFF;
  std::FILE* image = std::fopen(argv[1], "rb");
  if (image == nullptr) return std::perror(argv[1]), 2;
  const std::size_t loaded = std::fread(memory + load, 1, sizeof memory - load, image);
  std::fclose(image);
  if (loaded == 0) return std::fprintf(stderr, "%s is empty\n", argv[1]), 2;
  Z80EX_CONTEXT* cpu = z80ex_create(read_memory, nullptr, write_memory, nullptr, read_port, nullptr,
                                    write_port, nullptr, read_interrupt_vector, nullptr);
  z80ex_set_reg(cpu, regPC, static_cast<Z80EX_WORD>(number(argv[3], 0)));
  bool stack_given = false;
  for (int i = 5; i < argc; ++i) {
    if (!set_register(cpu, argv[i]))
      return std::fprintf(stderr, "bad register setting %s\n", argv[i]), 2;
    stack_given |= std::string_view(argv[i]).starts_with("SP=");
  }
  if (!stack_given) {
    memory[0xFFF0] = memory[0xFFF1] = 0;  // the return address: 0
    z80ex_set_reg(cpu, regSP, 0xFFF0);
  }
  const Z80EX_WORD sp = z80ex_get_reg(cpu, regSP);
  const auto back = static_cast<Z80EX_WORD>(memory[sp] | memory[(sp + 1) & 0xFFFF] << 8);
  const auto above = static_cast<Z80EX_WORD>(sp + 2);
  long steps = 0;
  while (!(z80ex_get_reg(cpu, regPC) == back && z80ex_get_reg(cpu, regSP) == above) &&
         !z80ex_doing_halt(cpu)) {
    if (++steps > 10000000) return std::fprintf(stderr, "the program did not return\n"), 1;
    z80ex_step(cpu);
  }
  std::printf("AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X HALT=%d\n",
              z80ex_get_reg(cpu, regAF), z80ex_get_reg(cpu, regBC), z80ex_get_reg(cpu, regDE),
              z80ex_get_reg(cpu, regHL), z80ex_get_reg(cpu, regIX), z80ex_get_reg(cpu, regIY),
              z80ex_get_reg(cpu, regSP), z80ex_doing_halt(cpu));
  z80ex_destroy(cpu);
  std::FILE* dump = std::fopen(argv[4], "wb");
  if (dump == nullptr || std::fwrite(memory, 1, sizeof memory, dump) != sizeof memory) return 2;
  return std::fclose(dump) == 0 ? 0 : 2;
}
