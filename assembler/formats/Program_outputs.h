// The run's further outputs, an output at the run's seam: the program image fed with every byte
// of the final pass's lines, the overlap warnings, and the files of the formats the command line
// asked for, written through the run's store only after a run without errors.
#pragma once

#include <string>
#include <vector>

#include "base/Run_options.h"
#include "base/Summary_interface.h"
#include "encode/Line_result.h"
#include "formats/Debug_map.h"
#include "formats/Program_image.h"
#include "output/Output_store.h"
#include "resolve/Labels.h"
#include "source/Line_table.h"

// What became of one requested format: written, perhaps with warnings, or refused.
struct format_outcome {
  std::string format;
  std::string path;
  std::string refusal;  // empty when written
  std::vector<std::string> warnings;
};

class program_outputs : public line_output {
 public:
  // `lines` names the lines of the run's warnings and memory map.
  program_outputs(const line_table& lines, summary_interface& summary, output_store& store)
      : lines_(lines), summary_(summary), store_(store) {}

  void set_options(const output_options& options, const std::string& source_file_name);
  // The source's language, which decides where a line's comment begins (for the debug map).
  void set_language(source_language language) { language_ = language; }
  // Throws fatal_error when a format's file would be `input`, a file the run reads (`what` names
  // it in the message: "the source", "an included file").
  void refuse_to_overwrite(const std::string& input, const char* what) const;
  // Throws fatal_error when the entry label is not defined (a usage error: nothing written).
  void check_entry(const labels_handler::label_table& labels) const;

  // Places the line's bytes in the image and reports the overlaps that can grow no more, each as
  // a warning of the line that began it.
  void final_pass_line(std::uint32_t line_number, const line_result& line) override;
  // After a run without errors, writes every requested format.
  void final_pass_done(const labels_handler::label_table& labels, std::uint32_t errors) override;

  // Why each requested format that was not written could not hold the program or be written.
  const std::vector<std::string>& refusals() const { return refusals_; }
  // Why a format that was written may not run as its machine loads it.
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Each requested format's outcome, in the order asked for; none when the run had errors.
  const std::vector<format_outcome>& outcomes() const { return outcomes_; }
  // The files of the formats asked for that this run did not write.
  std::vector<std::string> unwritten_files() const;

 private:
  // Warns of the overlaps before `up_to` not reported yet, each as a warning of the line that
  // began it.
  void report_overlaps(std::size_t up_to);
  std::uint16_t entry(const labels_handler::label_table& labels) const;
  void write(const labels_handler::label_table& labels);

  const line_table& lines_;
  summary_interface& summary_;
  output_store& store_;
  output_options options_;
  std::string source_file_name_;
  std::vector<std::string> refusals_;
  std::vector<std::string> warnings_;
  std::vector<std::string> written_;
  std::vector<format_outcome> outcomes_;
  program_image image_;
  std::size_t overlaps_reported_ = 0;
  // Gathered from the final pass only when the debug map is asked for.
  bool debug_map_asked_ = false;
  source_language language_ = source_language::strict;
  debug_map debug_map_;
};
