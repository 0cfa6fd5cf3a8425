// What BASIC says when a command or a program ends: the report code the ROM keeps in ERR_NR and
// the report it prints. A trap catches the point where OpenSE BASIC's main loop takes up the
// report, after a normal end and after an error alike, whatever step is running then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Spectrum_48k.h"

class basic_reports {
 public:
  explicit basic_reports(spectrum_48k& machine);

  // Unless BASIC has reported since the last call, runs until it does, for at most `frames`
  // frames; false when it did not. Returns "CODE: TEXT", CODE as the 48K Spectrum's manual names
  // reports (0 OK, 4 Out of memory, M RAMTOP no good ...) and TEXT as the ROM printed it.
  std::optional<std::string> next_report(long frames);

 private:
  void reported();
  void take_printed(unsigned char c);

  spectrum_48k& machine_;
  bool waiting_ = false;
  std::optional<std::uint8_t> error_;  // ERR_NR of a report not yet taken
  std::string printed_;                // since that report
  int parameters_ = 0;                 // of a control code, still to come: not text
};
