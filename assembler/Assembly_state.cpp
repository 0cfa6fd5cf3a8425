/*
 * Reads a cycle count from its timing text; under Amstrad timing it is rounded up to a multiple of
 * four, with at least 4 (5 gives 8, 3 gives 4).
 */
#include "Assembly_state.h"

#include <cstdlib>

std::uint8_t assembly_state::cycle_count(const char* timing_text) const {
  const auto n = static_cast<std::uint8_t>(std::strtoul(timing_text, nullptr, 10));
  if (!amstrad_timing) return n;
  if (n <= 4) return 4;
  return static_cast<std::uint8_t>((n + 3) / 4 * 4);
}
