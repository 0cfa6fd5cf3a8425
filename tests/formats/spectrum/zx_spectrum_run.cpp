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

#include "Basic_reports.h"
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
      char pc[8];
      std::snprintf(pc, sizeof pc, "#%04X", machine_.reg(regPC));
      throw step_failure("no report within " + std::to_string(frames) + " frames; PC " + pc);
    }
  }

  void peek(std::string_view where) {
    const std::size_t colon = where.find(':');
    const auto address = static_cast<std::uint16_t>(number(where.substr(0, colon), 0xFFFF));
    const unsigned long count =
        colon == std::string_view::npos ? 1 : number(where.substr(colon + 1), 0x10000);
    char text[8];
    std::snprintf(text, sizeof text, "#%04X", address);
    std::cout << "peek " << text << ':';
    for (unsigned long i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, " %02X",
                    machine_.peek(static_cast<std::uint16_t>(address + i)));
      std::cout << text;
    }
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
