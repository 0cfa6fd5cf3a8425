#include "output/Output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

output_file::~output_file() {
  close();
}

bool output_file::open(const std::string& path) {
  close();
  failed_ = false;
  used_ = 0;
  written_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  created_ = fd_ >= 0;
  return created_;
}

// Translates each line feed; the pieces between them go in whole. An empty view may have no
// data pointer at all (an empty line), which memchr must not see.
void output_file::write(std::string_view text) {
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (lf == nullptr) return write_plain(text);
    const auto n = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    write_plain(text.substr(0, n));
    write_plain("\r\n");
    text.remove_prefix(n + 1);
  }
}

void output_file::write_through(std::string_view text) {
  std::size_t done = 0;
  while (fd_ >= 0 && !failed_ && done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      failed_ = true;
    else
      done += static_cast<std::size_t>(n);
  }
  written_ += done;
}

void output_file::flush() {
  write_through({buffer_.get(), used_});
  used_ = 0;
}

bool output_file::close() {
  if (fd_ < 0) return true;
  flush();
  struct stat status {};
  if (!failed_ && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) != written_ &&
      ::ftruncate(fd_, static_cast<off_t>(written_)) != 0)
    failed_ = true;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void remove_file(const std::string& path) {
  ::unlink(path.c_str());
}
