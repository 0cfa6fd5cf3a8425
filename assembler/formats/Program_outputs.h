// The run's further outputs, an output at the run's seam: the program image fed with every byte
// of the final pass's lines, the overlap warnings, and the files of the formats the command line
// asked for. They are written only after a run without errors; a run that gets as far as
// creating its object file removes older files of the same names first, so nothing stale looks
// current.
#pragma once

#include <string>
#include <vector>

#include "base/Run_options.h"
#include "base/Summary_interface.h"
#include "encode/Line_result.h"
#include "formats/Program_image.h"
#include "resolve/Labels.h"

class program_outputs : public line_output {
 public:
  explicit program_outputs(summary_interface& summary) : summary_(summary) {}

  void set_options(const output_options& options, const std::string& source_file_name) {
    options_ = options;
    source_file_name_ = source_file_name;
  }
  // Throws fatal_error when the entry label is not defined (a usage error: nothing written).
  void check_entry(const labels_handler::label_table& labels) const;
  void remove_stale_files() const;

  // Places the line's bytes in the image and reports the overlaps that can grow no more, each as
  // a warning of the line that began it.
  void final_pass_line(std::uint32_t line_number, const line_result& line) override;
  // After a run without errors, writes every requested format.
  void final_pass_done(const labels_handler::label_table& labels, std::uint32_t errors) override;

  // Why each requested format that was not written could not hold the program.
  const std::vector<std::string>& refusals() const { return refusals_; }

 private:
  // Warns of the overlaps before `up_to` not reported yet, each as a warning of the line that
  // began it.
  void report_overlaps(std::size_t up_to);
  std::uint16_t entry(const labels_handler::label_table& labels) const;
  std::vector<std::string> write(const labels_handler::label_table& labels) const;

  summary_interface& summary_;
  output_options options_;
  std::string source_file_name_;
  std::vector<std::string> refusals_;
  program_image image_;
  std::size_t overlaps_reported_ = 0;
};
