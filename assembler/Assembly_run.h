// One assembly run: the source file, the four passes, the object file and the listing file.
// Everything a run changes belongs to this object; only the instruction directory is shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Equ_sweep_schedule.h"
#include "Instruction_table.h"
#include "Line_assembly_parts.h"
#include "Machine_timing.h"
#include "Program_outputs.h"
#include "Run_options.h"
#include "Source_file.h"
#include "Summary_interface.h"

// Seconds in the general number format ("0.05", "1.2", "0") followed by " seconds".
std::string execution_time_text(std::int64_t hundredths);

class assembly_run {
 public:
  assembly_run(const instruction_table::instruction_directory& directory,
               summary_interface& summary);
  assembly_run(const assembly_run&) = delete;
  assembly_run& operator=(const assembly_run&) = delete;

  // Assembles directory/name into output_directory. Throws fatal_error for the fatal errors
  // (after which clean_up_after_fatal_error must run); every other exception leaves as a
  // fatal_error with the same text.
  void assemble(const std::string& source_file_name, const std::string& source_directory,
                const std::string& output_directory, const run_options& options = {});
  // Closes the source and removes the listing and an object file the final pass left unfinished.
  void clean_up_after_fatal_error();

  // The first steps of assemble() one at a time, so the benchmark can time them apart:
  // open_source, then pass 1, pass 2, and backward sweeps numbered from 1.
  void open_source(const std::string& source_file_name, const std::string& source_directory);
  void run_pass_1();
  void run_pass_2();
  void run_sweep(std::uint32_t number);

  std::uint32_t error_count() const { return parts_.errors.error_count(); }
  const std::string& object_file_path() const { return object_path_; }
  const std::string& listing_file_path() const { return listing_path_; }
  // Why each requested format that a run without errors did not write could not hold the program.
  const std::vector<std::string>& output_refusals() const { return output_refusals_; }

 private:
  void run(const std::string& source_file_name, const std::string& source_directory,
           const std::string& output_directory);
  void refuse_to_overwrite_source(const std::string& source_file_name,
                                  const std::string& output_directory);
  void run_pass_3();
  void run_pass_4();
  void handle_line_at(std::size_t start, std::uint8_t pass);
  void write_listing_entry(const source_file_line::source_line_data& record,
                           const vecofchar& source_line);

  summary_interface& summary_;
  machine_timing timing_{run_options{}};
  source_file_reader reader_;
  vecofchar line_buffer_;
  line_assembly_parts parts_;
  program_outputs outputs_{parts_.line_count};
  std::vector<std::string> output_refusals_;
  // Where the EQU lines start, in file order: nothing but EQU lines changes anything in passes 2
  // and 3, so those passes visit only these (pass 3 backwards).
  std::vector<std::size_t> equ_lines_;
  equ_sweep_schedule sweep_schedule_;
  std::string object_path_;
  std::string listing_path_;
  decimal_text decimal_;
};
