#include "system/Linux_output_store.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::string reason_of(int error) {
  return std::strerror(error);
}

std::unique_ptr<output_target> refuse(output_problem& problem, std::string path,
                                      std::string reason) {
  problem = {std::move(path), std::move(reason)};
  return nullptr;
}

// Writes all of `bytes`; the system's error number when it could not.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// An output written to a temporary file beside its final name and renamed onto that name when
// complete.
class renamed_output : public output_target {
 public:
  renamed_output(int fd, std::string temporary, std::string path)
      : fd_(fd), temporary_(std::move(temporary)), path_(std::move(path)) {}
  renamed_output(const renamed_output&) = delete;
  renamed_output& operator=(const renamed_output&) = delete;
  ~renamed_output() override { drop(); }

  void write(std::string_view bytes) override {
    if (error_ == 0) error_ = write_all(fd_, bytes);
  }

  std::optional<output_problem> commit() override {
    if (fd_ < 0) return output_problem{path_, reason_of(EBADF)};
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error_ = errno;
    if (error_ != 0) {
      drop();
      return output_problem{path_, reason_of(error_)};
    }
    temporary_.clear();
    return std::nullopt;
  }

 private:
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

  int fd_;
  std::string temporary_;  // empty once renamed or removed
  std::string path_;
  int error_ = 0;
};

// An output kept in memory until complete, then written through the path given: a device, a
// FIFO, or a file that is rewritten in place.
class staged_output : public output_target {
 public:
  staged_output(std::string path, bool fifo) : path_(std::move(path)), fifo_(fifo) {}

  void write(std::string_view bytes) override { bytes_.append(bytes); }

  std::optional<output_problem> commit() override {
    // Without blocking: a FIFO that no process reads would wait for a reader for ever.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENXIO && fifo_) return output_problem{path_, "no process reads the FIFO"};
      return output_problem{path_, reason_of(errno)};
    }
    // Written as usual from here: a reader that is slower than this run is waited for.
    const int flags = ::fcntl(fd, F_GETFL);
    int error = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
    if (error == 0) error = write_all(fd, bytes_);
    if (::close(fd) != 0 && error == 0) error = errno;
    bytes_.clear();
    if (error != 0) return output_problem{path_, reason_of(error)};
    return std::nullopt;
  }

 private:
  std::string path_;
  bool fifo_;
  std::string bytes_;
};

// A name of its own for a temporary file in `folder`, beside the output `name`: hidden, and
// short enough for any file name limit.
std::string temporary_name(const std::string& folder, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return folder + "/." + name.substr(0, 200) + ".brismore-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++);
}

// A temporary file in the directory of `path`, to be renamed onto it; `existing` describes the
// file it replaces, whose mode and owner the new one keeps (as far as the system allows). Null,
// with errno set, when the directory takes no new file.
std::unique_ptr<output_target> renamed(const std::string& path, const struct stat* existing) {
  const std::string folder = folder_of(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = temporary_name(folder, name_of(path));
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return nullptr;
    if (existing != nullptr) {
      // A refused owner only leaves the new file to the run's user.
      [[maybe_unused]] const int owner_kept = ::fchown(fd, existing->st_uid, existing->st_gid);
      ::fchmod(fd, existing->st_mode & 07777);
    }
    return std::make_unique<renamed_output>(fd, std::move(temporary), path);
  }
  errno = EEXIST;
  return nullptr;
}

// Whether a temporary file could not be made only because the directory takes no new files
// (the file itself may still be writable in place).
bool directory_refused(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// The file named by the chain of links at `path` that ends at a name where nothing is; nothing
// when the chain ends elsewhere or goes on too long.
std::optional<std::string> missing_link_target(std::string path) {
  std::vector<char> target(PATH_MAX);
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return path;
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return std::nullopt;
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) == target.size()) return std::nullopt;
    const std::string next(target.data(), static_cast<std::size_t>(n));
    path = next.starts_with('/') ? next : folder_of(path) + "/" + next;
  }
  return std::nullopt;
}

std::unique_ptr<output_target> new_file(const std::string& path, output_problem& problem) {
  auto target = renamed(path, nullptr);
  if (target) return target;
  // A missing directory is what the system refused, not the file that would be in it.
  const int error = errno;
  return refuse(problem, error == ENOENT || error == ENOTDIR ? folder_of(path) : path,
                reason_of(error));
}

// What is there at `given` (described by `info`, following links when `given` is one) and is no
// regular file: a directory or socket is refused, a device or FIFO written through.
std::unique_ptr<output_target> special(const std::string& given, const struct stat& info,
                                       output_problem& problem) {
  if (S_ISDIR(info.st_mode)) return refuse(problem, given, reason_of(EISDIR));
  if (S_ISSOCK(info.st_mode)) return refuse(problem, given, "a socket takes no output");
  return std::make_unique<staged_output>(given, S_ISFIFO(info.st_mode));
}

// A regular file at `path`, reached through `given`: replaced through a rename when `renames`
// and its directory takes a new file, otherwise rewritten in place.
std::unique_ptr<output_target> regular(const std::string& given, const std::string& path,
                                       const struct stat& info, bool renames,
                                       output_problem& problem) {
  if (renames) {
    if (auto target = renamed(path, &info)) return target;
    if (!directory_refused(errno)) return refuse(problem, path, reason_of(errno));
  }
  return std::make_unique<staged_output>(given, false);
}

std::unique_ptr<output_target> through_link(const std::string& path, output_problem& problem) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return refuse(problem, path, reason_of(errno));
    const auto missing = missing_link_target(path);
    if (!missing) return refuse(problem, path, reason_of(ENOENT));
    return new_file(*missing, problem);
  }
  if (!S_ISREG(info.st_mode)) return special(path, info, problem);
  // Another hard link would keep the old contents after a rename.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return refuse(problem, path, reason_of(errno));
  return regular(path, real.get(), info, info.st_nlink == 1, problem);
}

}  // namespace

std::unique_ptr<output_target> linux_output_store::create(const std::string& path,
                                                          output_problem& problem) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return new_file(path, problem);
    const int error = errno;
    return refuse(problem, error == ENOTDIR ? folder_of(path) : path, reason_of(error));
  }
  if (S_ISLNK(info.st_mode)) return through_link(path, problem);
  if (S_ISREG(info.st_mode)) return regular(path, path, info, true, problem);
  return special(path, info, problem);
}

void linux_output_store::remove_stale(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
}

bool linux_output_store::is_same_file(const std::string& path, const std::string& other) {
  struct stat a {};
  struct stat b {};
  return ::stat(path.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}
