// The source file reader: the whole file is read into memory once, and the passes read lines,
// rewind, seek and read single characters over that copy.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Shared_types.h"
#include "Source_buffer.h"

class source_file_reader {
 public:
  static constexpr std::size_t maximum_line_bytes = 255;

  // Opens directory + "/" + name; throws fatal_error 26 unless it is a readable regular file.
  void open_source_file(const std::string& file_name, const std::string& directory);
  void close_source_file();

  // Appends the next line to `line_buffer` (tabs expanded, line end removed). A line ends with
  // a carriage return and line feed or with a line feed alone; throws fatal_error 29 on a
  // carriage return followed by anything but a line feed.
  void read_line(vecofchar& line_buffer);

  // Whether the file was changed or cut short while the passes read it.
  bool changed_since_read() const { return content_.changed_since_read(); }

  bool at_end_of_file() const { return end_of_file_; }
  void rewind() { seek(0); }
  void seek(std::size_t position) {
    position_ = position;
    end_of_file_ = false;
  }
  char character_at(std::size_t position) const { return content_.data()[position]; }
  std::size_t position() const { return position_; }
  std::size_t size() const { return content_.size(); }
  const std::string& path() const { return path_; }

 private:
  source_buffer content_;
  std::string path_;
  std::size_t position_ = 0;
  bool end_of_file_ = false;
};

// directory + "/" (unless it already ends with one) + name.
std::string join_path(const std::string& directory, const std::string& name);
