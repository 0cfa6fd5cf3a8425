// A buffered text output: every line feed is stored as carriage return and line feed. It writes
// through an output_target of the run's store, in pieces of 16 KiB; the buffer is the writer's
// own: through stdio (fwrite, putc) the listing and object file cost more (callgrind, typical
// 322.7 M -> 393.4 M instructions, small 8.94 M -> 10.36 M).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/Output_store.h"

class output_file {
 public:
  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Prepares the output at `path` in `store`; false, with the problem, when nothing can be
  // written there. Whatever an earlier open prepared and did not commit is dropped.
  bool open(output_store& store, const std::string& path, output_problem& problem);
  bool is_open() const { return target_ != nullptr; }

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

  // Flushes and puts the complete output in place; the problem when any write or the commit
  // failed (nothing is then in place). Committing a closed file does nothing.
  std::optional<output_problem> commit();
  // Drops the output: nothing of it reaches its path.
  void drop() { target_.reset(); }

 private:
  static constexpr std::size_t capacity = 1 << 14;
  void flush();
  void write_through(std::string_view text);

  std::unique_ptr<output_target> target_;
  // Left uninitialised: only the part that is written is ever touched.
  std::unique_ptr<char[]> buffer_{new char[capacity]};
  std::size_t used_ = 0;
};
