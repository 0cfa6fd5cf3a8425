// The Amstrad CPC's measured cost of every instruction form, in NOPs (4 T-states each), in the
// instruction library's order. The table is generated at build time from
// data/cpc-nop-timings.json, which names the sources of every value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct cpc_nop_timing {
  std::string_view mnemonic;
  std::string_view operand_pattern;
  std::string_view opcode_pattern;
  // One cost per value of the form's timing text, in the same order; 0 where it has one value.
  std::array<std::uint8_t, 2> nops;
};

inline constexpr std::size_t cpc_form_count = 1115;

extern const std::array<cpc_nop_timing, cpc_form_count> cpc_nop_timings;
