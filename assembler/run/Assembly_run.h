// One assembly run: the source, the four passes as calls of the stages, and the outputs fed from
// the lines' results. Everything a run changes belongs to this object; only the instruction
// directory is shared. The run alone knows the pass, and alone talks to the object file, the
// listing, the summary and further outputs. It reads its sources through the source access and
// writes every file through the output store its caller gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Run_options.h"
#include "base/Summary_interface.h"
#include "encode/Line_encoder.h"
#include "encode/Line_result.h"
#include "formats/Program_outputs.h"
#include "instructions/Instruction_table.h"
#include "listing/Listing_lines.h"
#include "listing/Listing_writer.h"
#include "output/Object_file_writer.h"
#include "output/Output_store.h"
#include "parse/Line_parser.h"
#include "parse/Line_record.h"
#include "resolve/Equ_resolver.h"
#include "resolve/Labels.h"
#include "run/Error_reporter.h"
#include "source/Line_table.h"
#include "source/Source_text.h"

// Seconds in the general number format ("0.05", "1.2", "0") followed by " seconds".
std::string execution_time_text(std::int64_t hundredths);

class assembly_run {
 public:
  // `sources` reads the sources, `store` takes every output file; both must outlive the run.
  assembly_run(const instruction_table::instruction_directory& directory,
               summary_interface& summary, source_access& sources, output_store& store);
  assembly_run(const assembly_run&) = delete;
  assembly_run& operator=(const assembly_run&) = delete;

  // A further output; it sees the lines of the final pass and then the label table. It must
  // outlive the run.
  void add_output(line_output& output) { outputs_.push_back(&output); }

  // Assembles directory/name into output_directory. Throws fatal_error for the fatal errors
  // (after which clean_up_after_fatal_error must run); every other exception leaves as a
  // fatal_error with the same text.
  void assemble(const std::string& source_file_name, const std::string& source_directory,
                const std::string& output_directory, const run_options& options = {});
  // Drops the listing and an object file the final pass left unfinished, and clears the names of
  // the outputs this run did not write of what an earlier run left there.
  void clean_up_after_fatal_error();

  // The steps of assemble() one at a time, so the benchmark can time them apart: open_source,
  // pass 1 (reading, parsing and sizing the lines), pass 2, backward sweeps numbered from 1
  // (run_pass_3 runs them to the end), create_outputs and pass 4 (encoding and the outputs). The
  // passes stay functions of their own, never inlined, so that a profile (the benchmark's
  // callgrind run) shows what each costs.
  void open_source(const std::string& source_file_name, const std::string& source_directory);
  [[gnu::noinline]] void run_pass_1();
  [[gnu::noinline]] void run_pass_2() { resolver_.run_pass_2(); }
  bool run_sweep(std::uint32_t number) { return resolver_.run_sweep(number); }
  [[gnu::noinline]] void run_pass_3() { settlement_ = resolver_.run_pass_3(); }
  void create_outputs(const std::string& output_directory, const std::string& source_file_name);
  [[gnu::noinline]] void run_pass_4();

  std::uint32_t error_count() const { return errors_.error_count(); }
  const std::string& object_file_path() const { return object_path_; }
  const std::string& listing_file_path() const { return listing_path_; }
  // Why each requested format that a run without errors did not write could not hold the program
  // or be written.
  const std::vector<std::string>& output_refusals() const { return program_outputs_.refusals(); }
  // Why a format that was written may not run as its machine loads it.
  const std::vector<std::string>& output_warnings() const { return program_outputs_.warnings(); }
  // What became of each requested format, in the order asked for (none after errors).
  const std::vector<format_outcome>& output_outcomes() const { return program_outputs_.outcomes(); }

 private:
  void run(const std::string& source_file_name, const std::string& source_directory,
           const std::string& output_directory);
  void name_outputs(const std::string& output_directory, const std::string& source_file_name);
  void refuse_to_overwrite(const std::string& input, const char* what);
  void clear_unwritten_outputs();
  void first_pass_line(std::uint32_t line, std::uint16_t& location_counter);
  std::uint32_t extended_line_size(parsed_line& parsed, std::uint32_t line, std::string_view text,
                                   std::uint16_t address);
  // Local labels (First_pass.cpp): the scope a line's local labels belong to, and a label's full
  // name (valid until the next call).
  void enter_scope(parsed_line& parsed, std::uint32_t line);
  std::string_view label_name(std::string_view label) {
    return label.starts_with('.') ? local_label_name(label) : label;
  }
  std::string_view local_label_name(std::string_view label);
  void hand_over_equ(const parsed_line& parsed, std::uint32_t line, std::string_view label,
                     std::string_view text);
  bool evaluate_equ_now(const parsed_line& parsed, std::string_view label, std::string_view text);
  // Included and binary files (Included_files.cpp).
  struct found_file {
    std::string path;
    file_identity identity;
  };
  std::optional<found_file> find_file(std::string_view name);
  std::optional<std::uint16_t> read_file(const found_file& found, bool binary);
  void include(parsed_line& parsed, std::uint32_t line);
  std::uint32_t sized_bytes(parsed_line& parsed, std::string_view text, std::uint16_t address);
  void refuse_to_overwrite_read_files();
  void consume_final_pass_line(const line_result& line);
  void report_errors(const line_result& line);
  source_location location_of(std::uint32_t line) const;
  void finish_listing();

  summary_interface& summary_;
  source_access& sources_;
  output_store& store_;
  std::string source_path_;
  line_table lines_;
  line_records records_;
  labels_handler::label_table labels_;
  line_parser parser_;
  equ_resolver resolver_;
  equ_settlement settlement_;
  line_encoder encoder_;
  object_file_writer object_file_;
  listing_writer listing_;
  error_reporter errors_;
  listing_lines listing_lines_;
  // The program image and the formats the command line asked for: an output at the seam.
  program_outputs program_outputs_{lines_, summary_, store_};
  std::vector<line_output*> outputs_;
  // The source's language, set by its first statement.
  source_language language_ = source_language::strict;
  // Pass 1's files being read, the main file at the bottom and the innermost included one on top.
  struct open_file {
    line_table::cursor cursor;
    std::uint16_t file = 0;
    file_identity identity;
    bool statement_seen = false;
    std::uint32_t include_line = 0;  // the *I line that named it
  };
  std::vector<open_file> files_;
  file_identity main_identity_;
  // Every file read besides the main one, once each, and which of them INCB placed.
  struct read_file_entry {
    file_identity identity;
    std::uint16_t file = 0;
    bool binary = false;
  };
  std::vector<read_file_entry> read_files_;
  std::vector<std::string> include_directories_;
  // Where an included file's lines end: after the run's line `after_line` (from 0).
  struct include_end {
    std::uint32_t after_line;
    std::uint16_t file;
  };
  std::vector<include_end> include_ends_;
  std::size_t next_include_end_ = 0;  // the final pass's
  // An *I line that failed, with the *I lines (innermost first) that led to its file.
  struct include_failure {
    std::uint32_t line;
    std::vector<std::uint32_t> chain;
  };
  std::vector<include_failure> include_failures_;
  std::size_t next_include_failure_ = 0;  // the final pass's
  // The owner of the local labels that follow, and its line; a local label's full name.
  std::string scope_;
  std::uint32_t scope_line_ = 0;
  std::string qualified_label_;
  // Pass 1's scratch for a line with tabs, and the final pass's.
  std::string text_scratch_;
  // The final pass's lines and the summary's counts.
  std::uint32_t line_count_ = 0;
  std::uint32_t instruction_count_ = 0;
  std::uint32_t directive_count_ = 0;
  std::uint32_t command_count_ = 0;
  std::string object_path_;
  std::string listing_path_;
  decimal_text lines_text_;
  decimal_text labels_text_;
  decimal_text instructions_text_;
  decimal_text directives_text_;
  decimal_text commands_text_;
  decimal_text errors_text_;
};
