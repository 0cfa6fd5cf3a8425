// A buffered text output file: every line feed is stored as carriage return and line feed.
// Write failures are remembered and reported by close().
#pragma once

#include <string>
#include <string_view>

class output_file {
 public:
  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  ~output_file();

  // Creates or truncates the file; false when it cannot be opened for writing.
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // Whether open() ever succeeded: only a file this object created may be removed.
  bool created() const { return created_; }

  void write(std::string_view text);
  // Text known to hold no line feed (numbers, blanks): no translation needed.
  void write_plain(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= flush_size) flush();
  }
  void put(char c) {
    if (c == '\n') buffer_ += '\r';
    buffer_ += c;
    if (buffer_.size() >= flush_size) flush();
  }

  // Flushes and closes; false when any write or the close failed. Closing a closed file is a
  // no-op that returns true.
  bool close();

 private:
  static constexpr std::size_t flush_size = 1 << 16;
  void flush();

  int fd_ = -1;
  bool failed_ = false;
  bool created_ = false;
  std::string buffer_;
};

// Removes a file (never a directory), ignoring failure.
void remove_file(const std::string& path);
