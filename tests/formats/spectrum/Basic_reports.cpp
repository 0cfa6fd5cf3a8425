#include "Basic_reports.h"

namespace {

// OpenSE BASIC's main loop: where a command or program that ended, normally or through an error,
// comes back to report (the 48K ROM's MAIN-4).
constexpr std::uint16_t report_point = 0x1301;
// PRINT-A-2: every character the ROM prints passes here (RST #10 jumps to it).
constexpr std::uint16_t print_a = 0x15F2;
constexpr std::uint16_t err_nr = 0x5C3A;
// Printing a report takes the ROM well under a frame; it then waits for a key.
constexpr long frames_to_print = 5;

// The report code as the manual and the 48K ROM show it: 0-9, then A-R; ERR_NR holds one less.
char report_code(std::uint8_t err) {
  const int code = (err + 1) & 0xFF;
  return static_cast<char>(code < 10 ? '0' + code : 'A' + code - 10);
}

}  // namespace

basic_reports::basic_reports(spectrum_48k& machine) : machine_(machine) {
  machine_.trap(report_point, [this] { reported(); });
  machine_.trap(print_a,
                [this] { take_printed(static_cast<unsigned char>(machine_.reg(regAF) >> 8)); });
}

void basic_reports::reported() {
  error_ = machine_.peek(err_nr);
  printed_.clear();
  parameters_ = 0;
  if (waiting_) machine_.stop();
}

// Keeps the text: a keyword token's characters are printed after it one by one, and the
// parameters of the colour and position control codes are no text.
void basic_reports::take_printed(unsigned char c) {
  if (parameters_ > 0) {
    --parameters_;
  } else if (c >= 0x10 && c <= 0x15) {
    parameters_ = 1;
  } else if (c == 0x16 || c == 0x17) {
    parameters_ = 2;
  } else if (c >= 0x20 && c < 0x80) {
    printed_ += static_cast<char>(c);
  }
}

std::optional<std::string> basic_reports::next_report(long frames) {
  if (!error_) {
    waiting_ = true;
    machine_.run_frames(frames);
    waiting_ = false;
    if (!error_) return std::nullopt;
  }
  const char code = report_code(*error_);
  error_.reset();
  machine_.run_frames(frames_to_print);
  return std::string(1, code) + ": " + printed_;
}
