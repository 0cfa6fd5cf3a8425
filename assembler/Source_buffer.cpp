#include "Source_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "Mapping_guard.h"

bool source_buffer::map(int fd, const struct stat& info) {
  const auto size = static_cast<std::size_t>(info.st_size);
  void* memory = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (memory == MAP_FAILED) return false;
  guard_slot_ = mapping_guard::add_region(memory, size);
  if (guard_slot_ < 0) {
    ::munmap(memory, size);
    return false;
  }
  data_ = static_cast<char*>(memory);
  size_ = size;
  capacity_ = size;
  mapped_fd_ = fd;
  mapped_info_ = info;
  return true;
}

bool source_buffer::changed_since_read() const {
  if (mapped_fd_ < 0) return false;
  if (mapping_guard::cut_short(guard_slot_)) return true;
  struct stat now {};
  return ::fstat(mapped_fd_, &now) != 0 || now.st_size != mapped_info_.st_size ||
         now.st_mtim.tv_sec != mapped_info_.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != mapped_info_.st_mtim.tv_nsec;
}

bool source_buffer::allocate(std::size_t capacity) {
  void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) return false;
  if (size_ != 0) std::memcpy(memory, data_, size_);
  const std::size_t size = size_;
  release();
  data_ = static_cast<char*>(memory);
  size_ = size;
  capacity_ = capacity;
  return true;
}

void source_buffer::release() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  if (mapped_fd_ >= 0) {
    mapping_guard::remove_region(guard_slot_);
    ::close(mapped_fd_);
  }
  mapped_fd_ = -1;
  guard_slot_ = -1;
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

void source_buffer::swap(source_buffer& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  std::swap(mapped_fd_, other.mapped_fd_);
  std::swap(mapped_info_, other.mapped_info_);
  std::swap(guard_slot_, other.guard_slot_);
}

bool source_buffer::read_regular_file(const char* path) {
  release();
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular && info.st_size > 0 && map(fd, info)) return true;
  // One byte more than the file, so a file that grew since fstat is noticed and read whole.
  bool ok = regular && allocate(static_cast<std::size_t>(info.st_size) + 1);
  while (ok) {
    if (size_ == capacity_ && !allocate(capacity_ * 2)) ok = false;
    if (!ok) break;
    const ssize_t got = ::read(fd, data_ + size_, capacity_ - size_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    size_ += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (!ok) release();
  return ok;
}
