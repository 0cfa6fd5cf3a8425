/*
 * Reads a file into a heap buffer sized from fstat. It returns an empty string on success, or a
 * strerror text or "not a regular file" on failure. O_NONBLOCK keeps the open from waiting on a
 * FIFO, which is then rejected as not regular. The buffer doubles when full, so a grown file, or
 * one reported as size 0, is still read to its end.
 */
#include "Source_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string source_buffer::read_regular_file(const char* path) {
  // Clearing first means no failure path leaves earlier content behind.
  bytes_.reset();
  size_ = 0;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  int error = ::fstat(fd, &info) == 0 ? 0 : errno;
  const bool regular = error == 0 && S_ISREG(info.st_mode);
  // One byte more than the file, so a file that grew since fstat is noticed and read whole.
  std::size_t capacity = regular ? static_cast<std::size_t>(info.st_size) + 1 : 0;
  if (regular) bytes_ = std::make_unique_for_overwrite<char[]>(capacity);
  while (regular && error == 0) {
    // With st_size 100 the capacity is 101. If 101 bytes arrive, it doubles to 202 and reading
    // goes on until read returns 0.
    if (size_ == capacity) {
      capacity *= 2;
      auto larger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(larger.get(), bytes_.get(), size_);
      bytes_ = std::move(larger);
    }
    const ssize_t got = ::read(fd, bytes_.get() + size_, capacity - size_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    size_ += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (regular && error == 0) return {};
  // On any failure the part already read is dropped.
  bytes_.reset();
  size_ = 0;
  if (error != 0) return std::strerror(error);
  return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
}
