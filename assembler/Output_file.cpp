/*
 * Buffers text for a file descriptor, storing each line feed as carriage return and line feed.
 * Short texts go through put byte by byte; longer ones are copied in runs between line feeds.
 * flush writes the whole buffer, retrying on EINTR. A failed write sets failed_, which stops
 * further writes and is what close reports.
 */
#include "Output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

output_file::~output_file() {
  close();
}

bool output_file::open(const std::string& path) {
  // Closing first lets one object be reopened for another file; the earlier file's result is
  // dropped here.
  close();
  failed_ = false;
  buffer_.clear();
  // A little room beyond flush_size lets the buffer pass the threshold before flushing without
  // growing in the usual case.
  buffer_.reserve(flush_size + 256);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  created_ = fd_ >= 0;
  return created_;
}

void output_file::write(std::string_view text) {
  if (text.size() <= 16) {
    for (const char c : text) put(c);
    return;
  }
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (lf == nullptr) {
      buffer_.append(text);
      break;
    }
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    buffer_.append(text.data(), n);
    buffer_.append("\r\n", 2);
    text.remove_prefix(n + 1);
  }
  if (buffer_.size() >= flush_size) flush();
}

void output_file::flush() {
  std::size_t done = 0;
  while (fd_ >= 0 && !failed_ && done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    // A write interrupted by a signal is retried. A zero or failed write marks the file failed,
    // and the buffer is still cleared below, so it does not keep growing.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      failed_ = true;
    else
      done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

bool output_file::close() {
  if (fd_ < 0) return true;
  flush();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void remove_file(const std::string& path) {
  ::unlink(path.c_str());
}
