// Outputs kept in memory, for the tests and fuzz harnesses that check what a run writes without
// a file system: a committed output becomes a file of the map; a test may put a stale file there
// first, refuse a path, or make a commit fail.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "output/Output_store.h"

namespace memory_outputs {

class memory_output_store : public output_store {
 public:
  std::unique_ptr<output_target> create(const std::string& path, output_problem& problem) override {
    if (refused.contains(path)) {
      problem = {path, "refused by the test"};
      return nullptr;
    }
    ++created;
    return std::make_unique<target>(*this, path);
  }
  void remove_stale(const std::string& path) override { files.erase(path); }
  bool is_same_file(const std::string& path, const std::string& other) override {
    return path == other;
  }

  bool has(const std::string& path) const { return files.contains(path); }

  std::map<std::string, std::string> files;  // every file in place, by path
  std::set<std::string> refused;             // paths where nothing can be created
  std::set<std::string> failing;             // paths whose commit fails
  int created = 0;                           // outputs begun

 private:
  class target : public output_target {
   public:
    target(memory_output_store& store, std::string path) : store_(store), path_(std::move(path)) {}
    void write(std::string_view bytes) override { bytes_.append(bytes); }
    std::optional<output_problem> commit() override {
      if (store_.failing.contains(path_)) return output_problem{path_, "failed for the test"};
      store_.files[path_] = std::move(bytes_);
      return std::nullopt;
    }

   private:
    memory_output_store& store_;
    std::string path_;
    std::string bytes_;
  };
};

}  // namespace memory_outputs
