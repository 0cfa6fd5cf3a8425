// The options of a run as the command line writes them (--emit, --entry, --fill, --cpc-timing,
// --m1-wait) read into run_options, with the command line's texts for what is wrong, and the files
// a source's run will write. The command-line tool and the browser build both read them here, so
// both take the same syntax and refuse the same things in the same words.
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

// What a run option is followed by: nothing (--m1-wait) or a value; none for any other argument.
enum class run_option_form { none, flag, valued };
run_option_form run_option(std::string_view option);

// Reads one run option and its value (empty for a flag) into the requests and options; returns
// the usage error, if any.
std::optional<std::string> read_run_option(std::string_view option, const std::string& value,
                                           std::vector<emit_request>& emits, run_options& options);

// A path made comparable with others: the command line makes it absolute, the browser build,
// which has no current directory, only normal.
using path_normaliser = std::string (*)(const std::string& path);

// The further outputs of one source, or the usage error that forbids them: two outputs that
// would write one file (the object file and listing included) or an output over the source.
std::optional<std::string> plan_outputs(const std::string& source, const source_place& place,
                                        const std::vector<emit_request>& requests,
                                        output_options& options, path_normaliser normal_path);
