// One assembly run: the source file, the four passes, and the outputs fed from the lines'
// results. Everything a run changes belongs to this object; only the instruction directory is
// shared. The run alone talks to the object file, the listing, the summary and further outputs;
// every file it writes goes through the output store its caller gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Equ_sweep_schedule.h"
#include "Error_handler.h"
#include "Instruction_table.h"
#include "Line_assembly_parts.h"
#include "Line_result.h"
#include "Listing_file.h"
#include "Listing_lines.h"
#include "Object_file.h"
#include "Output_store.h"
#include "Program_outputs.h"
#include "Run_options.h"
#include "Source_file.h"
#include "Summary_interface.h"

// Seconds in the general number format ("0.05", "1.2", "0") followed by " seconds".
std::string execution_time_text(std::int64_t hundredths);

class assembly_run {
 public:
  // `store` takes every output file; it must outlive the run.
  assembly_run(const instruction_table::instruction_directory& directory,
               summary_interface& summary, output_store& store);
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
  // Closes the source, drops the listing and an object file the final pass left unfinished, and
  // clears the names of the outputs this run did not write of what an earlier run left there.
  void clean_up_after_fatal_error();

  // The steps of assemble() one at a time, so the benchmark can time them apart: open_source,
  // pass 1, pass 2, backward sweeps numbered from 1 (run_pass_3 runs them to the end),
  // create_outputs and pass 4. The passes stay functions of their own, never inlined, so that a
  // profile (the benchmark's callgrind run) shows what each costs.
  void open_source(const std::string& source_file_name, const std::string& source_directory);
  [[gnu::noinline]] void run_pass_1();
  [[gnu::noinline]] void run_pass_2();
  void run_sweep(std::uint32_t number);
  [[gnu::noinline]] void run_pass_3();
  void create_outputs(const std::string& output_directory, const std::string& source_file_name);
  [[gnu::noinline]] void run_pass_4();

  // One line through the pass under way, as the passes handle every line; for the benchmark's
  // single lines, which also set the location counter first.
  const line_result& handle_line(std::string_view text);
  std::uint16_t location_counter() const { return parts_.state.location_counter; }
  void set_location_counter(std::uint16_t address) { parts_.state.location_counter = address; }

  std::uint32_t error_count() const { return errors_.error_count(); }
  const std::string& object_file_path() const { return object_path_; }
  const std::string& listing_file_path() const { return listing_path_; }
  // Why each requested format that a run without errors did not write could not hold the program
  // or be written.
  const std::vector<std::string>& output_refusals() const { return program_outputs_.refusals(); }
  // Why a format that was written may not run as its machine loads it.
  const std::vector<std::string>& output_warnings() const { return program_outputs_.warnings(); }

 private:
  void run(const std::string& source_file_name, const std::string& source_directory,
           const std::string& output_directory);
  void name_outputs(const std::string& output_directory, const std::string& source_file_name);
  void refuse_to_overwrite_source();
  void clear_unwritten_outputs();
  void begin_pass(std::uint8_t pass);
  void handle_line_at(std::size_t start);
  const line_result& handle_first_pass_line(std::string_view text);
  void consume_final_pass_line(const line_result& line);
  void finish_listing();

  summary_interface& summary_;
  output_store& store_;
  source_file_reader reader_;
  line_assembly_parts parts_;
  object_file_handler_class object_file_;
  listing_file_handler_class listing_;
  error_reporter errors_;
  listing_lines listing_lines_;
  // The program image and the formats the command line asked for: an output at the seam.
  program_outputs program_outputs_{summary_, store_};
  std::vector<line_output*> outputs_;
  // The final pass's lines and the summary's counts.
  std::uint32_t line_count_ = 0;
  std::uint32_t instruction_count_ = 0;
  std::uint32_t directive_count_ = 0;
  std::uint32_t command_count_ = 0;
  // Where the EQU lines start, in file order: nothing but EQU lines changes anything in passes 2
  // and 3, so those passes visit only these (pass 3 backwards).
  std::vector<std::size_t> equ_lines_;
  equ_sweep_schedule sweep_schedule_;
  std::string object_path_;
  std::string listing_path_;
  decimal_text lines_text_;
  decimal_text labels_text_;
  decimal_text instructions_text_;
  decimal_text directives_text_;
  decimal_text commands_text_;
  decimal_text errors_text_;
};
