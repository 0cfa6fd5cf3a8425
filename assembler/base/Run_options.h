// What the command line chooses for a run beyond the source and the output directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The further outputs of a run: each format with the file it writes, the entry address (given,
// or a label the run looks up, or by default the lowest address written) and the gap fill.
struct output_options {
  struct request {
    std::string format;
    std::string path;
  };
  std::vector<request> requests;  // not "emit", which Qt defines as a macro
  std::optional<std::uint16_t> entry_address;
  std::string entry_label;
  std::uint8_t fill = 0;
};

// How Amstrad timing (*A+) turns a timing into a count: rounded up to a multiple of 4, or the
// Amstrad CPC's measured cost.
enum class cpc_timing_kind { rounded, measured };

struct run_options {
  output_options output;
  // Where an extended source's included and binary files are looked for after the folder of the
  // file that names them, in order (-I DIR).
  std::vector<std::string> include_directories;
  cpc_timing_kind cpc_timing = cpc_timing_kind::rounded;
  // One wait state in every opcode fetch (M1 cycle), as MSX machines insert.
  bool m1_wait = false;
};
