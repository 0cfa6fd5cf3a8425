// A buffered text output file: every line feed is stored as carriage return and line feed.
// Write failures are remembered and reported by close(). The buffer is the writer's own: through
// stdio (fwrite, putc) the listing and object file cost more (callgrind, typical 322.7 M ->
// 393.4 M instructions, small 8.94 M -> 10.36 M).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class output_file {
 public:
  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  ~output_file();

  // Creates the file or opens it for rewriting; false when it cannot be opened for writing. An
  // existing file is overwritten in place and cut to the new length by close(): truncating it at
  // once would free its pages only for the writes to allocate them again (alternating runs over
  // existing outputs, CPU time with O_TRUNC and without: typical 89.8 -> 85.8 ms, small 5.64 ->
  // 5.31 ms).
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // Whether open() ever succeeded: only a file this object created may be removed.
  bool created() const { return created_; }

  void write(std::string_view text);
  // Text known to hold no line feed (numbers, blanks): no translation needed.
  void write_plain(std::string_view text) {
    if (text.empty()) return;  // its data pointer may be null, which memcpy must not see
    if (text.size() > capacity - used_) flush();
    if (text.size() > capacity) return write_through(text);
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // Lets `compose(char* at)` put at most `most` bytes (no line feeds) straight into the buffer;
  // it returns the end of what it put. `most` may not exceed 16 KiB.
  template <class Compose>
  void compose(std::size_t most, Compose&& compose) {
    if (most > capacity - used_) flush();
    char* const start = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(compose(start) - start);
  }
  void put(char c) {
    if (capacity - used_ < 2) flush();
    if (c == '\n') buffer_[used_++] = '\r';
    buffer_[used_++] = c;
  }

  // Flushes, cuts a regular file to what was written, and closes; false when any write, the cut
  // or the close failed. Closing a closed file is a no-op that returns true.
  bool close();

 private:
  static constexpr std::size_t capacity = 1 << 14;
  void flush();
  void write_through(std::string_view text);

  int fd_ = -1;
  bool failed_ = false;
  bool created_ = false;
  std::uint64_t written_ = 0;
  // Left uninitialised: only the part that is written is ever touched.
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t used_ = 0;
};

// Removes a file (never a directory), ignoring failure.
void remove_file(const std::string& path);
