// The summary of a run as the command-line tool prints it: the figures on standard output once
// the run is over, each reported error and warning on standard error as it comes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Summary_interface.h"

// A count's text, kept without allocating: counts change on almost every line.
class count_text {
 public:
  void assign(std::string_view text) {
    length_ = std::min(text.size(), sizeof text_);
    std::memcpy(text_, text.data(), length_);
  }
  std::string str() const { return {text_, length_}; }

 private:
  char text_[24] = {'0'};
  std::size_t length_ = 1;
};

// Prints the summary's figures once the run is over and each reported error as it comes.
class console_summary : public summary_interface {
 public:
  explicit console_summary(std::string source) : source_(std::move(source)) {}

  void show_source_lines(std::string_view text) override { source_lines_.assign(text); }
  void show_instructions(std::string_view text) override { instructions_.assign(text); }
  void show_labels(std::string_view text) override { labels_.assign(text); }
  void show_directives(std::string_view text) override { directives_.assign(text); }
  void show_commands(std::string_view text) override { commands_.assign(text); }
  void show_errors(std::string_view text) override { errors_.assign(text); }
  void show_data_bytes(std::string_view text) override { data_bytes_.assign(text); }
  void show_object_file_produced() override { object_file_produced_ = "Yes"; }
  void show_time(std::string_view text) override { time_ = text; }
  void line_error(const source_location& where, unsigned code, std::string_view text) override;
  void line_warning(const source_location& where, std::string_view text) override;
  void included_from(const source_location& where) override;

  // The figures, one per line.
  void print() const;

 private:
  void write_diagnostic(const source_location& where, std::string_view kind, std::string_view text);

  std::string source_;
  std::string diagnostic_;
  std::string object_file_produced_ = "No";
  count_text data_bytes_;
  count_text source_lines_;
  count_text instructions_;
  count_text labels_;
  count_text directives_;
  count_text commands_;
  count_text errors_;
  std::string time_ = "0.0 seconds";
};
