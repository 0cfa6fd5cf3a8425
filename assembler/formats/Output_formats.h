// The formats a run can also write, by the name the command line gives them.
#pragma once

#include <string>
#include <string_view>

#include "formats/Machine_format.h"
#include "formats/Symbol_file.h"

struct output_format {
  std::string_view name;
  std::string_view extension;  // of the file written by default: NAME.extension
};

// The format called `name`, or nullptr.
const output_format* find_output_format(std::string_view name);
// The names of all formats, separated by ", ".
std::string output_format_names();

// Everything the formats are built from.
struct output_sources {
  format_inputs program;
  const labels_handler::label_table& labels;
  std::string_view source_name;
  // The file written, without its directory and extension: an AMSDOS file, and the file inside a
  // disk image, take their name from it.
  std::string_view file_name;
};

format_result build_output(std::string_view format, const output_sources& sources);
