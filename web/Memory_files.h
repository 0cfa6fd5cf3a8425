// The browser has no file system: the page hands its sources over as texts by name, and every
// output a run writes stays in memory for the page to take.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "output/Output_store.h"
#include "source/Source_text.h"

// A path made normal without a current directory to resolve it against ("a/./b" is "a/b").
std::string lexically_normal_path(const std::string& path);

// The sources by name, as the page gave them.
class memory_source_access : public source_access {
 public:
  void add(const std::string& name, std::string text);
  source_read read(const std::string& path) override;
  // Each name is a file of its own: its place among the names.
  std::optional<file_identity> identify(const std::string& path) override;

 private:
  std::map<std::string, std::string> texts_;
};

// Every committed output by path.
class memory_output_store : public output_store {
 public:
  std::unique_ptr<output_target> create(const std::string& path, output_problem& problem) override;
  void remove_stale(const std::string& path) override { files_.erase(lexically_normal_path(path)); }
  bool is_same_file(const std::string& path, const std::string& other) override {
    return lexically_normal_path(path) == lexically_normal_path(other);
  }

  // The bytes committed at `path`, or null.
  const std::string* file(const std::string& path) const;

 private:
  class target;
  std::map<std::string, std::string> files_;
};
