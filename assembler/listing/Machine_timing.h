// Timing texts as a particular machine runs an instruction: with MSX's wait state in every
// opcode fetch, or, under Amstrad timing, with the Amstrad CPC's measured cost.
#pragma once

#include <string>
#include <string_view>

#include "base/Run_options.h"
#include "listing/Cpc_nop_timings.h"

class machine_timing {
 public:
  explicit machine_timing(const run_options& options)
      : cpc_timing_(options.cpc_timing), m1_wait_(options.m1_wait) {}

  // Whether any timing text differs from the instruction table's.
  bool changes_timing() const { return m1_wait_ || cpc_timing_ == cpc_timing_kind::measured; }

  // The timing text of the form with this opcode pattern and table timing text, in the table's
  // notation: under Amstrad timing with measured CPC costs, 4 T-states per NOP of the CPC's cost
  // (the CPC's own wait states are part of it); otherwise, with M1 waits, each value plus the
  // form's opcode fetches; else the table's text. Rounding for Amstrad timing stays with the
  // cycle count, so it comes after the M1 waits.
  std::string timing_text(std::string_view opcode_pattern, std::string_view table_text,
                          bool amstrad_timing) const;

 private:
  cpc_timing_kind cpc_timing_;
  bool m1_wait_;
};
