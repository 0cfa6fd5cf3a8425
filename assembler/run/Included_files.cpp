// An extended source's files besides the main one: *I includes a source file where it stands,
// INCB places a binary file's bytes. Each is looked for relative to the folder of the file that
// names it, then in each -I folder in order, and read once per run.
#include <algorithm>

#include "base/Paths.h"
#include "parse/Extended_expression.h"
#include "run/Assembly_run.h"

namespace {

// The folder of a file's name as the run opened it ("" for the current one).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

constexpr std::size_t deepest_include = 32;

}  // namespace

std::optional<assembly_run::found_file> assembly_run::find_file(std::string_view name) {
  const std::string named(name);
  std::vector<std::string> candidates;
  if (named.starts_with('/'))
    candidates.push_back(named);
  else
    candidates.push_back(join_path(folder_of(lines_.file_name(files_.back().file)), named));
  for (const std::string& folder : include_directories_)
    candidates.push_back(join_path(folder, named));
  for (const std::string& path : candidates)
    if (const std::optional<file_identity> identity = sources_.identify(path))
      return found_file{path, *identity};
  return std::nullopt;
}

// The file's number in the line table, reading it the first time it is named; nothing when it
// cannot be read. `binary`: INCB names it.
std::optional<std::uint16_t> assembly_run::read_file(const found_file& found, bool binary) {
  for (read_file_entry& entry : read_files_)
    if (entry.identity == found.identity) {
      entry.binary = entry.binary || binary;
      return entry.file;
    }
  if (lines_.full()) return std::nullopt;
  source_read read = sources_.read(found.path);
  if (!read.ok) return std::nullopt;
  const std::uint16_t file = lines_.add_file(found.path, std::move(read.text));
  read_files_.push_back({found.identity, file, binary});
  return file;
}

// *I: the file's lines follow, read by a cursor of their own on top of the others. A file that
// cannot be read, that includes itself (through others too) or lies deeper than 32 is an error of
// the line, with the chain of files that led to it.
void assembly_run::include(parsed_line& parsed, std::uint32_t line) {
  const std::size_t field = parsed.items.file_field();
  const auto refuse = [&](line_error failure) {
    parsed.items.set_failure(field, failure);
    std::vector<std::uint32_t> chain;
    for (std::size_t i = files_.size(); i-- > 1;) chain.push_back(files_[i].include_line);
    include_failures_.push_back({line, std::move(chain)});
  };
  const std::optional<found_file> found = find_file(parsed.file);
  if (!found) return refuse(line_error::included_file_not_read);
  for (const open_file& open : files_)
    if (open.identity == found->identity) return refuse(line_error::file_includes_itself);
  if (files_.size() > deepest_include) return refuse(line_error::includes_too_deep);
  const std::optional<std::uint16_t> file = read_file(*found, false);
  if (!file) return refuse(line_error::included_file_not_read);
  parsed.items.set_file(field, *file);
  files_.push_back({line_table::cursor(lines_, *file), *file, found->identity, false, line});
}

// The bytes the first pass gives a line that values size: DEFS's count, INCB's file, offset and
// length.
std::uint32_t assembly_run::sized_bytes(parsed_line& parsed, std::string_view text,
                                        std::uint16_t address) {
  evaluation_rules rules;
  rules.first_pass_values_only = true;
  rules.counter = address;
  rules.scope = scope_;
  std::vector<line_error> errors;
  const auto value_of = [&](const kept_expression& expression) -> std::int64_t {
    const std::size_t before = errors.size();
    const expression_value v =
        expression_evaluator(labels_).evaluate(expression, text, rules, &errors, nullptr);
    return !v.valid || errors.size() != before || v.value < 0 ? -1 : v.value;
  };
  // A line pass 1 cannot size places nothing; the final pass says why.
  const auto unsized = [&] {
    parsed.items.set_unsized();
    return 0u;
  };
  if (parsed.sizing == parsed_line::sized_by::fill) {
    const std::int64_t count = parsed.has_count ? value_of(parsed.count) : -1;
    if (count < 0) return unsized();
    return static_cast<std::uint32_t>(std::min<std::int64_t>(count, 0x10001));
  }
  const std::size_t field = parsed.items.file_field();
  const std::optional<found_file> found = find_file(parsed.file);
  const std::optional<std::uint16_t> file = found ? read_file(*found, true) : std::nullopt;
  if (!file) {
    parsed.items.set_failure(field, line_error::binary_file_not_read);
    return 0;
  }
  parsed.items.set_file(field, *file);
  const std::int64_t size = static_cast<std::int64_t>(lines_.file_text(*file).size());
  const std::int64_t offset = parsed.has_count ? value_of(parsed.count) : 0;
  const std::int64_t length = parsed.has_length ? value_of(parsed.length) : size - offset;
  if (offset < 0 || length < 0 || offset > size || length > size - offset) return unsized();
  return static_cast<std::uint32_t>(length);
}
