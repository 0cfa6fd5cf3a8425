#include "output/Output_file.h"

bool output_file::open(output_store& store, const std::string& path, output_problem& problem) {
  target_.reset();
  used_ = 0;
  target_ = store.create(path, problem);
  return target_ != nullptr;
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
  if (target_) target_->write(text);
}

void output_file::flush() {
  write_through({buffer_.get(), used_});
  used_ = 0;
}

std::optional<output_problem> output_file::commit() {
  if (!target_) return std::nullopt;
  flush();
  auto problem = target_->commit();
  target_.reset();
  return problem;
}
