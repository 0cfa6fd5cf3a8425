// The command line of brismore: options, sources, and the files each source's run will write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Run_options.h"
#include "run/Run_arguments.h"

struct command_line {
  std::vector<std::string> sources;
  std::string output;  // -o DIR, empty when not given
  bool quiet = false;
  bool instructions = false;
  bool help = false;
  bool version = false;
  std::vector<emit_request> emits;
  run_options options;
  std::optional<std::string> usage_error;
};

command_line read_command_line(int argc, char** argv);

// A path made absolute and normal, for comparing the files of a command line.
std::string normal_path(const std::string& path);

// The usage error of sources whose runs would write one file (each run would replace what the
// one before wrote) or one source's output over another source; nothing when there is none.
std::optional<std::string> find_shared_outputs(const std::vector<std::string>& sources,
                                               const std::vector<source_place>& places,
                                               const std::vector<run_options>& plans);
