// The bytes of a source file. The memory comes from one anonymous mapping whose pages are
// populated up front: one page fault per page would cost more than reading the file.
#pragma once

#include <cstddef>
#include <string_view>

class source_buffer {
 public:
  source_buffer() = default;
  source_buffer(const source_buffer&) = delete;
  source_buffer& operator=(const source_buffer&) = delete;
  source_buffer(source_buffer&& other) noexcept { swap(other); }
  source_buffer& operator=(source_buffer&& other) noexcept {
    swap(other);
    return *this;
  }
  ~source_buffer() { release(); }

  // Reads a whole regular file; false when it cannot be opened, is not a regular file (a FIFO
  // would block) or cannot be read.
  bool read_regular_file(const char* path);

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  bool allocate(std::size_t capacity);
  void release();
  void swap(source_buffer& other) noexcept;

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
