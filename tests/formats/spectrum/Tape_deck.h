// A .tap file played into the ROM's tape loading routine LD-BYTES (#0556). The routine is trapped:
// at its entry A holds the flag byte the caller expects, DE the number of bytes, IX where they go,
// and the carry flag is set to load (clear to verify). The deck takes the tape's next block and
// does what the routine does with it: a block whose flag differs is passed over; otherwise its
// bytes are loaded (or compared) and the parity byte checked. It returns to the caller with the
// carry flag set when the block was read whole and right, as the routine does.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "Spectrum_48k.h"

class tape_deck {
 public:
  static constexpr std::uint16_t ld_bytes = 0x0556;

  // Reads the .tap file's blocks; throws std::runtime_error when it is not a sequence of blocks.
  static std::vector<std::vector<std::uint8_t>> blocks_of(const std::string& tap_file);

  // Traps the machine's LD-BYTES; each block read is reported on `log`.
  tape_deck(spectrum_48k& machine, std::ostream& log);
  void insert(std::vector<std::vector<std::uint8_t>> blocks);
  // Set when the ROM asked for a block after the last one (the machine is then stopped: a real
  // one would wait for the tape for ever).
  bool ran_out() const { return ran_out_; }

 private:
  void read_block();
  bool load(const std::vector<std::uint8_t>& block, std::uint16_t length);

  spectrum_48k& machine_;
  std::ostream& log_;
  std::vector<std::vector<std::uint8_t>> blocks_;
  std::size_t next_ = 0;
  bool ran_out_ = false;
};
