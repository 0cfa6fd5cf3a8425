// The texts a run's caller writes about it: the summary's nine figures as the command line prints
// them on standard output, and the lines of standard error (each line error and warning, the fatal
// errors, what the formats refused or warn about). The command-line tool and the browser build
// both write these, so a page says exactly what the command line says.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Error_catalogue.h"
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

// Keeps the summary's figures; what becomes of each error and warning is the caller's.
class summary_figures : public summary_interface {
 public:
  void show_source_lines(std::string_view text) override { source_lines_.assign(text); }
  void show_instructions(std::string_view text) override { instructions_.assign(text); }
  void show_labels(std::string_view text) override { labels_.assign(text); }
  void show_directives(std::string_view text) override { directives_.assign(text); }
  void show_commands(std::string_view text) override { commands_.assign(text); }
  void show_errors(std::string_view text) override { errors_.assign(text); }
  void show_data_bytes(std::string_view text) override { data_bytes_.assign(text); }
  void show_object_file_produced() override { object_file_produced_ = "Yes"; }
  void show_time(std::string_view text) override { time_ = text; }

  // The figures, one per line, each ended by a line feed.
  std::string text() const;

 private:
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

// FILE:LINE: error N: TEXT and a line feed, appended; `text` is the catalogue's, which begins
// with its code (the prefix already shows it).
void append_line_error(std::string& to, const source_location& where, unsigned code,
                       std::string_view text);
// FILE:LINE: warning: TEXT and a line feed, appended.
void append_line_warning(std::string& to, const source_location& where, std::string_view text);
// "  included from FILE:LINE" and a line feed, appended beneath an error of an *I line.
void append_included_from(std::string& to, const source_location& where);
// brismore: TEXT, for a usage error, a refusal or any failure without a source line.
std::string program_message(std::string_view text);
// brismore: warning: TEXT, for a format that may not run as its machine loads it.
std::string program_warning(std::string_view text);
// A fatal error of a source line as FILE:LINE: fatal error N: TEXT (FILE the file that holds the
// line, `source` when the error names none), which editors read like the line errors; any other as
// brismore: FILE: TEXT (REASON), with the file and the system's reason where there are any. No line
// feed.
std::string fatal_error_message(std::string_view source, const fatal_error& error);
