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
  std::vector<request> emit;
  std::optional<std::uint16_t> entry_address;
  std::string entry_label;
  std::uint8_t fill = 0;
};

struct run_options {
  output_options output;
};
