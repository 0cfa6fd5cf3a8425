// Runs a 48K ZX Spectrum with OpenSE BASIC's ROM on Debian's z80ex emulator, one step after
// another as the command line lists them, and prints what happened on standard output.
//
// usage: zx_spectrum_run ROM STEP...
//   tape=FILE            put the .tap file FILE in the tape deck (played into LD-BYTES)
//   frames=N             run N frames (50 a second)
//   type=TEXT            type TEXT: letters, digits, space and the symbols printed on the keys
//   press=KEY[+KEY]...   press keys together: ENTER, SPACE, CAPS, SYMBOL, a letter or a digit
//   report=N             run until BASIC reports, for at most N frames; prints "report CODE: TEXT"
//   peek=ADDRESS[:COUNT] print COUNT (default 1) bytes from ADDRESS: "peek ADDRESS: HH HH ..."
//   sna=FILE             start the 48K .sna snapshot FILE: its registers and RAM, then RETN
//   z80=FILE             start the version-1 .z80 snapshot FILE
//   return=N             run until the running program returns: to the address on top of the
//                        stack when the step begins, the stack back above it; for at most N frames.
//                        Prints "return AF=HHHH BC=HHHH DE=HHHH HL=HHHH IX=HHHH IY=HHHH SP=HHHH"
// ADDRESS is decimal, #HHHH or 0xHHHH. Each block the deck plays is reported as "tape: ...".
//
// Exit status: 0 when every step ran, 1 when one could not (the tape ran out, no report came),
// 2 for a bad command line or a file that cannot be read.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "Basic_reports.h"
#include "Snapshot_files.h"
#include "Spectrum_48k.h"
#include "Tape_deck.h"

namespace {

// How long a key is held and then left, in frames: the ROM reads the keyboard once a frame and
// takes a key pressed again only after it has been seen released for a few frames.
constexpr long hold_frames = 4, release_frames = 8;

struct usage_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct step_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

unsigned long number(std::string_view text, unsigned long largest) {
  int base = 10;
  if (text.starts_with("#")) {
    text.remove_prefix(1), base = 16;
  } else if (text.starts_with("0x")) {
    text.remove_prefix(2), base = 16;
  }
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > largest)
    throw usage_error("not a number up to " + std::to_string(largest) + ": " + std::string(text));
  return value;
}

std::string hex(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "#%04X", value);
  return text;
}

std::vector<std::uint8_t> file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw usage_error(name + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), {}};
}

class session {
 public:
  explicit session(const std::vector<std::uint8_t>& rom)
      : machine_(rom), deck_(machine_, std::cout), reports_(machine_) {}

  void run(std::string_view step) {
    const std::size_t equals = step.find('=');
    if (equals == std::string_view::npos)
      throw usage_error("a step is NAME=VALUE: " + std::string(step));
    const std::string_view name = step.substr(0, equals), value = step.substr(equals + 1);
    if (name == "tape")
      deck_.insert(tape_deck::blocks_of(std::string(value)));
    else if (name == "frames")
      machine_.run_frames(static_cast<long>(number(value, 1'000'000)));
    else if (name == "type")
      type(value);
    else if (name == "press")
      press(value);
    else if (name == "report")
      report(static_cast<long>(number(value, 1'000'000)));
    else if (name == "peek")
      peek(value);
    else if (name == "sna")
      start_sna(machine_, file_bytes(std::string(value)));
    else if (name == "z80")
      start_z80(machine_, file_bytes(std::string(value)));
    else if (name == "return")
      run_to_return(static_cast<long>(number(value, 1'000'000)));
    else
      throw usage_error("no such step: " + std::string(name));
  }

 private:
  void hold(const key_combination& keys) {
    machine_.keyboard().press(keys);
    machine_.run_frames(hold_frames);
    machine_.keyboard().release_all();
    machine_.run_frames(release_frames);
  }

  void type(std::string_view text) {
    for (const char c : text) {
      const auto keys = keys_for_character(c);
      if (!keys) throw usage_error(std::string("no key types '") + c + "'");
      hold(*keys);
    }
  }

  void press(std::string_view names) {
    const auto keys = keys_named(names);
    if (!keys) throw usage_error("no such key: " + std::string(names));
    hold(*keys);
  }

  void report(long frames) {
    if (const auto text = reports_.next_report(frames)) {
      std::cout << "report " << *text << '\n';
    } else if (deck_.ran_out()) {
      throw step_failure("the tape ran out");
    } else {
      throw step_failure("no report within " + std::to_string(frames) + " frames; PC " +
                         hex(machine_.reg(regPC)));
    }
  }

  void peek(std::string_view where) {
    const std::size_t colon = where.find(':');
    const auto address = static_cast<std::uint16_t>(number(where.substr(0, colon), 0xFFFF));
    const unsigned long count =
        colon == std::string_view::npos ? 1 : number(where.substr(colon + 1), 0x10000);
    std::cout << "peek " << hex(address) << ':';
    char text[8];
    for (unsigned long i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, " %02X",
                    machine_.peek(static_cast<std::uint16_t>(address + i)));
      std::cout << text;
    }
    std::cout << '\n';
  }

  // A trap on the return address stops the machine once the stack is back above it: a return
  // from a routine the program called on the way does not count.
  void run_to_return(long frames) {
    const std::uint16_t sp = machine_.reg(regSP);
    const std::uint16_t back = machine_.peek_word(sp);
    if (machine_.trapped(back))
      throw usage_error("the return address " + hex(back) + " is trapped");
    const auto above = static_cast<std::uint16_t>(sp + 2);
    machine_.trap(back, [this, above] {
      if (machine_.reg(regSP) == above) machine_.stop();
    });
    const bool returned = !machine_.run_frames(frames);
    machine_.remove_trap(back);
    if (!returned)
      throw step_failure("no return within " + std::to_string(frames) + " frames; PC " +
                         hex(machine_.reg(regPC)));
    std::cout << "return";
    static constexpr std::pair<const char*, Z80_REG_T> shown[] = {
        {"AF", regAF}, {"BC", regBC}, {"DE", regDE}, {"HL", regHL},
        {"IX", regIX}, {"IY", regIY}, {"SP", regSP}};
    for (const auto& [name, r] : shown)
      std::cout << ' ' << name << '=' << hex(machine_.reg(r)).substr(1);
    std::cout << '\n';
  }

  spectrum_48k machine_;
  tape_deck deck_;
  basic_reports reports_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: zx_spectrum_run ROM STEP...\n";
    return 2;
  }
  try {
    session spectrum(file_bytes(argv[1]));
    for (int i = 2; i < argc; ++i) spectrum.run(argv[i]);
  } catch (const step_failure& failure) {
    std::cout.flush();
    std::cerr << "zx_spectrum_run: " << failure.what() << '\n';
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "zx_spectrum_run: " << error.what() << '\n';
    return 2;
  }
  return 0;
}
