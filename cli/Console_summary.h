// The summary of a run as the command-line tool prints it: the figures on standard output once
// the run is over, each reported error and warning on standard error as it comes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/Run_messages.h"

class console_summary : public summary_figures {
 public:
  void line_error(const source_location& where, unsigned code, std::string_view text) override;
  void line_warning(const source_location& where, std::string_view text) override;
  void included_from(const source_location& where) override;

  // The figures, one per line.
  void print() const;

 private:
  // Each diagnostic is composed in one buffer and written in one call.
  void write_diagnostic();

  std::string diagnostic_;
};
