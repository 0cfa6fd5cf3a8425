// The source file reader: the whole file is read into memory once, and the passes read lines,
// rewind, seek and read single characters over that copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Source_buffer.h"

class source_file_reader {
 public:
  static constexpr std::size_t maximum_line_bytes = 255;

  // Opens directory + "/" + name; throws fatal_error 26 (with the path and the reason) unless it
  // is a readable regular file.
  void open_source_file(const std::string& file_name, const std::string& directory);
  void close_source_file();

  // The next line (tabs expanded, line end removed), valid until the next read. A line ends
  // with a carriage return and line feed or with a line feed alone; throws fatal_error 29 (with
  // the path and the line) on a carriage return followed by anything but a line feed. A line
  // without tabs is viewed where it lies in the file's copy; one with tabs is expanded into the
  // reader's own buffer.
  std::string_view read_line();

  bool at_end_of_file() const { return end_of_file_; }
  void rewind() { seek(0); }
  void seek(std::size_t position) {
    position_ = position;
    end_of_file_ = false;
  }
  std::size_t position() const { return position_; }
  std::size_t size() const { return content_.size(); }
  // The whole file, where every line without tabs is viewed.
  std::string_view text() const { return content_.view(); }
  const std::string& path() const { return path_; }

 private:
  std::string_view read_line_with_tabs(std::size_t start, std::size_t tab, std::size_t limit);
  std::size_t end_line(std::size_t p, std::size_t limit);
  std::size_t skip_to_line_feed(std::size_t p);
  std::uint32_t line_at(std::size_t p) const;

  source_buffer content_;
  std::string expanded_;  // the last line that held tabs, expanded
  std::string path_;
  std::size_t position_ = 0;
  bool end_of_file_ = false;
};

// directory + "/" (unless it already ends with one) + name; the name alone for no directory (the
// current one).
std::string join_path(const std::string& directory, const std::string& name);
