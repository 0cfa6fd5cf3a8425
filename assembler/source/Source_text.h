// The bytes of a source file, read whole into memory the run owns: the passes work on this copy,
// so a change another program makes to the file while they run cannot reach them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct source_text {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

// The result of reading a file: its text, or why it could not be read.
struct source_read {
  bool ok = false;
  source_text text;
  std::string reason;  // the system's reason for a failure, when it gave one
};

// Which file a name reaches: two names of one file (a link, another hard link, another way to
// the same folder) give the same identity.
struct file_identity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  bool operator==(const file_identity&) const = default;
};

// How the core reads its sources: a whole file by name, and which file a name reaches.
class source_access {
 public:
  virtual ~source_access() = default;
  virtual source_read read(const std::string& path) = 0;
  // Nothing when the name reaches no file.
  virtual std::optional<file_identity> identify(const std::string& path) = 0;
};
