#include "system/Linux_source_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

source_read failure(std::string reason) {
  source_read result;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

source_read linux_source_access::read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    return failure(reason);
  }
  source_read result;
  // One byte more than the file, so a file that grew since fstat is noticed and read whole. The
  // bytes are not zero-filled first: the read writes every byte that is used (typical: 2.5-4.7 ms
  // less CPU time of 90-98 ms in alternating runs).
  std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
  std::unique_ptr<char[]> bytes(new char[capacity]);
  std::size_t size = 0;
  while (true) {
    if (size == capacity) {
      capacity *= 2;
      std::unique_ptr<char[]> larger(new char[capacity]);
      std::memcpy(larger.get(), bytes.get(), size);
      bytes = std::move(larger);
    }
    const ssize_t got = ::read(fd, bytes.get() + size, capacity - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      return failure(reason);
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  result.ok = true;
  result.text.bytes = std::move(bytes);
  result.text.size = size;
  return result;
}

std::optional<file_identity> linux_source_access::identify(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return file_identity{static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino)};
}
