// The choices a caller makes for one assembly run beyond its files. The desktop program keeps
// the defaults.
#pragma once

// How Amstrad timing (*A+) turns a timing into a count: rounded up to a multiple of 4, or the
// Amstrad CPC's measured cost.
enum class cpc_timing_kind { rounded, measured };

struct run_options {
  cpc_timing_kind cpc_timing = cpc_timing_kind::rounded;
  // One wait state in every opcode fetch (M1 cycle), as MSX machines insert.
  bool m1_wait = false;
};
