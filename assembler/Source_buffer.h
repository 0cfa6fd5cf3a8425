// The bytes of a source file, read once. A regular file is mapped read-only: its pages are the
// ones already in the page cache, so nothing is copied and no fresh memory is touched. A file
// that cannot be mapped (empty, or one whose size the system does not know, as in /proc) is read
// into one anonymous mapping whose pages are populated up front.
#pragma once

#include <sys/stat.h>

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

  // Whether the file was changed or cut short since it was read: a mapped file is seen as it is
  // now, so a run that read it must not trust what it made of it.
  bool changed_since_read() const;

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  bool map(int fd, const struct stat& info);
  bool allocate(std::size_t capacity);
  void release();
  void swap(source_buffer& other) noexcept;

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  // Set while the file is mapped: the open file, what it looked like, the guarded region.
  int mapped_fd_ = -1;
  struct stat mapped_info_ {};
  int guard_slot_ = -1;
};
