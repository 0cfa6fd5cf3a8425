/*
 * Reads a whole regular file into memory the buffer owns, growing the buffer while reads keep
 * filling it; on any failure it ends empty and returns false.
 */
#include "source/Source_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool source_buffer::read_regular_file(const char* path) {
  bytes_.reset();
  size_ = 0;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // One byte more than the file, so a file that grew since fstat is noticed and read whole.
  std::size_t capacity = ok ? static_cast<std::size_t>(info.st_size) + 1 : 0;
  if (ok) bytes_ = std::make_unique_for_overwrite<char[]>(capacity);
  while (ok) {
    // A full buffer may mean the file grew: a 100-byte file gets 101 bytes, and if all 101 arrive,
    // capacity doubles to 202.
    if (size_ == capacity) {
      capacity *= 2;
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), bytes_.get(), size_);
      bytes_ = std::move(larger);
    }
    const ssize_t got = ::read(fd, bytes_.get() + size_, capacity - size_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    // Zero bytes read marks the file's end.
    if (got <= 0) break;
    size_ += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (!ok) {
    bytes_.reset();
    size_ = 0;
  }
  return ok;
}
