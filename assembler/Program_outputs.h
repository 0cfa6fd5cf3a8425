// The run's further outputs: the program image fed with every byte the final pass places, the
// overlap warnings, and the files of the formats the command line asked for. They are written
// only after a run without errors; a run that gets as far as creating its object file removes
// older files of the same names first, so nothing stale looks current.
#pragma once

#include <string>
#include <vector>

#include "Labels.h"
#include "Object_file.h"
#include "Program_image.h"
#include "Run_options.h"
#include "Summary_interface.h"

class program_outputs : public placement_sink {
 public:
  // `line_count` is the final pass's line number, read as each byte is placed.
  explicit program_outputs(const std::uint32_t& line_count) : line_count_(line_count) {}

  void set_options(const output_options& options) { options_ = options; }
  // Throws fatal_error when the entry label is not defined (a usage error: nothing written).
  void check_entry(const labels_handler::label_table& labels) const;
  void remove_stale_files() const;

  void byte_placed(std::uint16_t address, std::uint8_t byte) override {
    image_.place(address, byte, line_count_);
  }
  // Reports the overlaps found since the last call, as warnings of the lines that caused them.
  void report_overlaps(summary_interface& summary);

  // Writes every requested format; returns why each format that was not written could not be.
  std::vector<std::string> write(const labels_handler::label_table& labels,
                                 const std::string& source_file_name) const;

 private:
  std::uint16_t entry(const labels_handler::label_table& labels) const;

  const std::uint32_t& line_count_;
  output_options options_;
  program_image image_;
  std::size_t overlaps_reported_ = 0;
};
