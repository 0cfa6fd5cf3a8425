// Where a run's outputs go. The core asks for an output by its path, writes its bytes and then
// commits it; how the bytes reach that path, and what may be done to whatever is there already,
// is the store's alone. The run gets its store from its caller: the programs pass the file
// system's (Linux_output_store.h), tests may keep outputs in memory. Nothing else in the core
// opens, writes, renames, removes or examines an output file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Why an output could not be written: the file or directory the system refused, and its reason
// ("No such file or directory").
struct output_problem {
  std::string path;
  std::string reason;
};

// One output under way. Destroying it uncommitted drops it: nothing of it reaches its path, and
// whatever was there stays as it was.
class output_target {
 public:
  virtual ~output_target() = default;
  // Adds bytes at the end. A failure is remembered and reported by commit().
  virtual void write(std::string_view bytes) = 0;
  // Puts the complete output in place; what went wrong when it could not (then the target is
  // dropped).
  virtual std::optional<output_problem> commit() = 0;
};

class output_store {
 public:
  virtual ~output_store() = default;
  // Prepares the output at `path`; null, with the problem, when nothing can be written there.
  virtual std::unique_ptr<output_target> create(const std::string& path,
                                                output_problem& problem) = 0;
  // Removes what an earlier run left at `path`: only a regular file of that name, never a link,
  // what a link points to, or a special file.
  virtual void remove_stale(const std::string& path) = 0;
  // Whether writing an output at `path` would write the file at `other` (the same name, a link to
  // it, or another hard link).
  virtual bool is_same_file(const std::string& path, const std::string& other) = 0;
};
