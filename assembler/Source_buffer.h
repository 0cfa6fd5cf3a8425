// The bytes of a source file, read whole into memory of its own: the passes work on this copy, so
// a change another program makes to the file while they run cannot reach them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class source_buffer {
 public:
  // Reads a whole regular file; empty when it could, otherwise the reason it could not: it cannot
  // be opened, is not a regular file (a FIFO would block) or cannot be read. A file whose size
  // the system does not report (as in /proc) is read to its end all the same.
  std::string read_regular_file(const char* path);

  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  // Not zero-filled first, as a string would be: the read writes every byte that is used
  // (typical: 2.5-4.7 ms less CPU time of 90-98 ms in alternating runs).
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};
