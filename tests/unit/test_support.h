// Helpers shared by the unit tests: a temporary directory, a summary that records what a run
// shows, one call that assembles a source text and returns everything the run produced, and one
// that takes lines through pass 1 and the final pass and returns their results as values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Temporary_files.h"
#include "base/Error_catalogue.h"
#include "base/Hex_text.h"
#include "base/Summary_interface.h"
#include "instructions/Instruction_table.h"
#include "output/Output_names.h"
#include "run/Assembly_run.h"
#include "system/Instruction_library.h"
#include "system/Linux_output_store.h"
#include "system/Linux_source_access.h"

namespace test_support {

using temporary_files::read_file;
using temporary_files::temporary_directory;

inline void write_file(const std::string& path, std::string_view bytes) {
  temporary_files::write_file(path, bytes);
}

// For every length from 1 to `longest`: a run of 'A's, and each text that has a 'B' in one place
// of it. Tables that compare texts a word at a time must keep all of them apart.
inline std::vector<std::string> texts_one_byte_apart(std::size_t longest) {
  std::vector<std::string> texts;
  for (std::size_t length = 1; length <= longest; ++length) {
    const std::string base(length, 'A');
    texts.push_back(base);
    for (std::size_t position = 0; position < length; ++position) {
      std::string other = base;
      other[position] = 'B';
      texts.push_back(other);
    }
  }
  return texts;
}

inline bool file_exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// Records every figure a run shows, and the reported errors with their lines.
class recording_summary : public summary_interface {
 public:
  void show_source_lines(std::string_view t) override { figures["source lines"] = t; }
  void show_instructions(std::string_view t) override { figures["instructions"] = t; }
  void show_labels(std::string_view t) override { figures["labels"] = t; }
  void show_directives(std::string_view t) override { figures["directives"] = t; }
  void show_commands(std::string_view t) override { figures["commands"] = t; }
  void show_errors(std::string_view t) override { figures["errors"] = t; }
  void show_data_bytes(std::string_view t) override { figures["data bytes"] = t; }
  void show_object_file_produced() override { figures["object file produced"] = "Yes"; }
  void show_time(std::string_view t) override { figures["time"] = t; }
  void line_error(const source_location& where, unsigned code, std::string_view) override {
    errors.emplace_back(where.line, code);
  }

  std::string figure(const std::string& name) const {
    const auto found = figures.find(name);
    return found == figures.end() ? std::string() : found->second;
  }

  std::map<std::string, std::string> figures;
  std::vector<std::pair<std::uint32_t, unsigned>> errors;  // (line, code)
};

// Runs `run` on source_directory/name as the command-line tool does, including the clean-up
// after a fatal error; the fatal error's code, 0 when the run completed.
inline unsigned assemble_with_clean_up(assembly_run& run, const std::string& name,
                                       const std::string& source_directory,
                                       const std::string& output_directory) {
  try {
    run.assemble(name, source_directory, output_directory);
  } catch (const fatal_error& e) {
    run.clean_up_after_fatal_error();
    return e.code();
  }
  return 0;
}

// What one assembly of a source text produced.
struct assembly_result {
  std::string listing;  // the listing file's bytes, "" when none is left
  std::string object;   // the object file's bytes, "" when none is left
  bool object_exists = false;
  bool listing_exists = false;
  std::uint32_t error_count = 0;
  unsigned fatal_code = 0;  // the fatal error's code, 0 when the run completed
  recording_summary summary;
};

// Assembles `source` saved as `name` in a fresh directory, as the command-line tool does,
// including the clean-up after a fatal error.
inline assembly_result assemble_text(std::string_view source,
                                     const std::string& name = "TEST.asm") {
  temporary_directory directory;
  write_file(directory.file(name), source);
  assembly_result result;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), result.summary, sources, outputs);
  result.fatal_code = assemble_with_clean_up(run, name, directory.path(), directory.path());
  result.error_count = run.error_count();
  const std::string object_path = output_path(directory.path(), name, "obj");
  const std::string listing_path = output_path(directory.path(), name, "lst");
  result.object_exists = file_exists(object_path);
  result.listing_exists = file_exists(listing_path);
  if (result.object_exists) result.object = read_file(object_path);
  if (result.listing_exists) result.listing = read_file(listing_path);
  return result;
}

// The listing with "\r\n" turned into "\n", for readable expectations.
inline std::string without_carriage_returns(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The listing entries only: between the banner and the error-count line, without CRs.
inline std::string listing_body(const std::string& listing) {
  const std::string text = without_carriage_returns(listing);
  const std::string start = "\n\nAssembling\n\n";
  const std::size_t begin = text.find(start);
  const std::size_t end = text.rfind("\nNumber of errors = ");
  if (begin == std::string::npos || end == std::string::npos) return text;
  return text.substr(begin + start.size(), end - begin - start.size());
}

// A source line laid out in the columns: label (1-13), mnemonic (15), operand (20).
inline std::string line(std::string_view label, std::string_view mnemonic = {},
                        std::string_view operand = {}, std::string_view comment = {}) {
  std::string text(label);
  if (!mnemonic.empty() || !operand.empty()) {
    text.resize(14, ' ');
    text += mnemonic;
  }
  if (!operand.empty()) {
    text.resize(19, ' ');
    text += operand;
  }
  if (!comment.empty()) {
    text += ' ';
    text += comment;
  }
  return text + "\r\n";
}

// What the final pass produced for one line, as values.
struct listed_line {
  std::uint16_t address = 0;
  std::string code;  // the line's bytes in hexadecimal; "" when nothing was emitted
  std::vector<unsigned> errors;
};

// Records what the final pass produced for each line.
class recording_output : public line_output {
 public:
  void final_pass_line(std::uint32_t, const line_result& result) override {
    listed_line& line = lines.emplace_back();
    line.address = result.address;
    for (const std::uint8_t byte : result.bytes) {
      char hex[2];
      put_hex_bytes(byte, 1, hex);
      line.code.append(hex, 2);
    }
    for (const line_error error : result.errors) line.errors.push_back(code_of(error));
  }
  void final_pass_done(const labels_handler::label_table&, std::uint32_t) override {}
  std::vector<listed_line> lines;
};

// Assembles the lines (each ending in CR LF, as line() makes them) as one source and returns
// what the final pass produced for each of them (not for the empty line after the last line
// end).
inline std::vector<listed_line> final_pass_lines(const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& text : lines) source += text;
  temporary_directory directory;
  write_file(directory.file("LINES.asm"), source);
  null_summary summary;
  recording_output output;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  run.add_output(output);
  run.assemble("LINES.asm", directory.path(), directory.path());
  output.lines.resize(lines.size());
  return output.lines;
}

}  // namespace test_support
