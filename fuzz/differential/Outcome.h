// What one assembly of a source produced, as one text: the fatal error, every figure the summary
// showed, every error and warning with its line, and the bytes of the listing and the object
// file. The reference server and the differential fuzzer both make it, each with its own core, so
// equal texts mean equal runs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace differential {

// The figures a run showed and its errors and warnings by line. Each side records the errors and
// warnings through its own core's summary interface (see its line_error and line_warning), into
// the same text.
class recording_summary : public summary_interface {
 public:
  void show_source_lines(std::string_view t) override { figures["lines"] = t; }
  void show_instructions(std::string_view t) override { figures["instructions"] = t; }
  void show_labels(std::string_view t) override { figures["labels"] = t; }
  void show_directives(std::string_view t) override { figures["directives"] = t; }
  void show_commands(std::string_view t) override { figures["commands"] = t; }
  void show_errors(std::string_view t) override { figures["errors"] = t; }
  void show_data_bytes(std::string_view t) override { figures["data bytes"] = t; }
  void show_object_file_produced() override { figures["produced"] = "Yes"; }
  void show_time(std::string_view) override {}
  void record_error(std::uint32_t line, unsigned code, std::string_view text) {
    events << "error " << line << ' ' << code << ' ' << text << '\n';
  }
  void record_warning(std::uint32_t line, std::string_view text) {
    events << "warning " << line << ' ' << text << '\n';
  }
  std::map<std::string, std::string> figures;
  std::ostringstream events;
};

// Reads or writes all `size` bytes of a pipe, through interruptions by signals.
inline bool read_all(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

inline bool write_all(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A message on a pipe: a 32-bit length, then the bytes.
inline bool send(int fd, const std::string& text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  return write_all(fd, &length, sizeof length) && write_all(fd, text.data(), text.size());
}

inline bool receive(int fd, std::string& text) {
  std::uint32_t length = 0;
  if (!read_all(fd, &length, sizeof length)) return false;
  text.assign(length, '\0');
  return read_all(fd, text.data(), length);
}

inline bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

inline std::string file_text(const std::string& path) {
  if (!exists(path)) return "(none)";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string outcome(unsigned fatal, std::uint32_t errors, const recording_summary& summary,
                           const std::string& listing_path, const std::string& object_path) {
  std::ostringstream text;
  text << "fatal " << fatal << "\nerrors " << errors << '\n';
  for (const auto& [name, value] : summary.figures) text << name << ": " << value << '\n';
  text << summary.events.str() << "--- listing\n"
       << file_text(listing_path) << "\n--- object\n"
       << file_text(object_path) << '\n';
  return text.str();
}

// The source the input stands for: with an even first byte the rest as it is (lone carriage
// returns and all), with an odd one the rest with every carriage return made a CR LF pair.
inline std::string source_of(std::string_view input) {
  if (input.empty()) return {};
  const bool as_is = (input[0] & 1) == 0;
  input.remove_prefix(1);
  if (as_is) return std::string(input);
  std::string source;
  for (std::size_t i = 0; i < input.size(); ++i) {
    source += input[i];
    if (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n')) source += '\n';
  }
  return source;
}

}  // namespace differential
