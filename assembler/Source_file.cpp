#include "Source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Error_catalogue.h"

namespace {

// Reads a whole regular file; false when it cannot be opened, is not a regular file (a FIFO
// would block) or cannot be read.
bool read_regular_file(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    // Read into a buffer sized for the file plus one byte, so a file that grew since fstat
    // is still read whole and no copy doubles the memory at the end.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    content.resize(capacity);
    std::size_t done = 0;
    while (true) {
      if (done == capacity) {
        capacity *= 2;
        content.resize(capacity);
      }
      const ssize_t got = ::read(fd, content.data() + done, capacity - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    content.resize(done);
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string join_path(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

void source_file_reader::open_source_file(const std::string& file_name,
                                          const std::string& directory) {
  path_ = join_path(directory, file_name);
  std::string content;
  if (!read_regular_file(path_, content)) throw fatal_error(error_code::source_not_opened);
  content_ = std::move(content);
  position_ = 0;
  end_of_file_ = false;
}

void source_file_reader::close_source_file() {
  content_ = std::string();
  position_ = 0;
  end_of_file_ = false;
}

void source_file_reader::read_line(vecofchar& line_buffer) {
  const char* const data = content_.data();
  const std::size_t size = content_.size();
  const std::size_t limit = position_ + maximum_line_bytes;
  std::size_t p = position_;
  auto skip_to_line_feed = [&] {
    const void* lf = std::memchr(data + p, '\n', size - p);
    if (lf == nullptr) {
      p = size;
      end_of_file_ = true;
    } else {
      p = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
    }
  };
  while (true) {
    if (p == size) {
      end_of_file_ = true;
      break;
    }
    const std::size_t run_end = std::min(size, limit);
    // The run of ordinary bytes ends at the first carriage return or tab (memchr scans fast).
    std::size_t q = run_end;
    if (const void* cr = std::memchr(data + p, '\r', run_end - p))
      q = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    if (const void* tab = std::memchr(data + p, '\t', q - p))
      q = static_cast<std::size_t>(static_cast<const char*>(tab) - data);
    line_buffer.insert(line_buffer.end(), data + p, data + q);
    p = q;
    if (p == limit) {
      // At the byte limit: the rest of the line, up to and including its line feed, is skipped.
      skip_to_line_feed();
      break;
    }
    if (p == size) continue;
    if (data[p] == '\r') {
      ++p;
      if (p == size) {
        end_of_file_ = true;
        break;
      }
      if (data[p] != '\n') {
        position_ = p;
        throw fatal_error(error_code::lone_carriage_return);
      }
      ++p;
      break;
    }
    // A tab: blanks up to the next stop at column 15, 20 or 35, beyond that one blank.
    const std::size_t n = line_buffer.size();
    const std::size_t target = n <= 13 ? 14 : n <= 18 ? 19 : n <= 33 ? 34 : n + 1;
    line_buffer.insert(line_buffer.end(), target - n, ' ');
    ++p;
    if (p == limit) {
      skip_to_line_feed();
      break;
    }
  }
  position_ = p;
}
