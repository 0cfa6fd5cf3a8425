// The formats a run can also write, by the name the command line gives them.
#pragma once

#include <string>
#include <string_view>

#include "formats/Debug_map.h"
#include "formats/Machine_format.h"
#include "formats/Symbol_file.h"
#include "source/Line_table.h"

struct output_format {
  std::string_view name;
  std::string_view extension;         // of the file written by default: NAME.extension
  std::string_view name_suffix = {};  // when set, that file is NAMEsuffix.extension
};

// The format called `name`, or nullptr.
const output_format* find_output_format(std::string_view name);
// The file a format writes by default for the source of that name, without its directory: the
// name without its last three characters, then the extension (prog.asm: prog.sna), as the object
// file is named; with a suffix, the name without its extension, the suffix, "." and the extension
// (prog-cpc.sna).
std::string default_file_name(const output_format& format, const std::string& source_file_name);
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
  // The run's lines, which name the lines the image records.
  const line_table& lines;
  // What the final pass gave the debug map (gathered only when it is asked for).
  const debug_map& debug_lines;
};

format_result build_output(std::string_view format, const output_sources& sources);
