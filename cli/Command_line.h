// The command line of brismore: options, sources, and the files each source's run will write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Run_options.h"

// A source's file name, its directory (empty for the current one) and the directory its outputs
// go to.
struct source_place {
  source_place(const std::string& source, const std::string& output_option);
  std::string output_path(std::string_view extension) const;
  std::string name;
  std::string directory;
  std::string output;
};

// One --emit: the format and, when given, the file.
struct emit_request {
  std::string format;
  std::string file;
};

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

// The further outputs of one source, or the usage error that forbids them: two outputs that
// would write one file (the object file and listing included) or an output over the source.
std::optional<std::string> plan_outputs(const std::string& source, const source_place& place,
                                        const std::vector<emit_request>& requests,
                                        output_options& options);

// The usage error of sources whose runs would write one file (each run would replace what the
// one before wrote) or one source's output over another source; nothing when there is none.
std::optional<std::string> find_shared_outputs(const std::vector<std::string>& sources,
                                               const std::vector<source_place>& places,
                                               const std::vector<run_options>& plans);
