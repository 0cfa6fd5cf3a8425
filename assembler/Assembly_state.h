// What the line assembler and the run share while the passes go on: the location counter and
// where the pass protocol stands. The run sets the pass and the sweep; the line assembler moves
// the location counter and asks for another sweep when an EQU value changed.
#pragma once

#include <cstdint>

struct assembly_state {
  std::uint16_t location_counter = 0;
  // 1, 2, 3 or 4; the only record of the pass under way.
  std::uint8_t pass_number = 1;
  // The pass-3 sweep under way (1, 2, ...; 0 before the first).
  std::uint32_t sweep = 0;
  // Set by an EQU line whose value changed in pass 2 or 3.
  bool another_sweep = false;
  // The sweeps stopped at their bound with values still changing.
  bool unsettled = false;
};
