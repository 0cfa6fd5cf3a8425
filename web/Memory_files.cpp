/*
 * Keeps a run's sources and outputs in maps keyed by lexically normal paths, so "a/./b" and "a/b"
 * name one entry. Reads copy a stored text into a fresh buffer; writes gather in a target and
 * reach the store only at commit.
 */
#include "Memory_files.h"

#include <cstring>
#include <filesystem>
#include <iterator>

std::string lexically_normal_path(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

void memory_source_access::add(const std::string& name, std::string text) {
  texts_[lexically_normal_path(name)] = std::move(text);
}

source_read memory_source_access::read(const std::string& path) {
  source_read result;
  const auto found = texts_.find(lexically_normal_path(path));
  // An unknown name returns only a reason, with no bytes.
  if (found == texts_.end()) {
    result.reason = "No such file or directory";
    return result;
  }
  const std::string& text = found->second;
  result.text.bytes = std::make_unique<char[]>(text.size());
  std::memcpy(result.text.bytes.get(), text.data(), text.size());
  result.text.size = text.size();
  result.ok = true;
  return result;
}

std::optional<file_identity> memory_source_access::identify(const std::string& path) {
  const auto found = texts_.find(lexically_normal_path(path));
  if (found == texts_.end()) return std::nullopt;
  // The identity is the entry's place in the sorted map plus one, so the first name is 1; adding a
  // name that sorts earlier shifts every later one.
  return file_identity{0, static_cast<std::uint64_t>(std::distance(texts_.begin(), found)) + 1};
}

class memory_output_store::target : public output_target {
 public:
  target(memory_output_store& store, std::string path) : store_(store), path_(std::move(path)) {}
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  std::optional<output_problem> commit() override {
    // Commit replaces any earlier file at that path; bytes written without a commit never reach
    // the store.
    store_.files_[path_] = std::move(bytes_);
    return std::nullopt;
  }

 private:
  memory_output_store& store_;
  std::string path_;
  std::string bytes_;
};

std::unique_ptr<output_target> memory_output_store::create(const std::string& path,
                                                           output_problem&) {
  // The problem out-parameter is never set here.
  return std::make_unique<target>(*this, lexically_normal_path(path));
}

const std::string* memory_output_store::file(const std::string& path) const {
  const auto found = files_.find(lexically_normal_path(path));
  return found == files_.end() ? nullptr : &found->second;
}
