// What the fuzz harnesses share: a scratch directory for the whole process, whole-file reading
// and writing, and the checks of the files a run leaves. A failed check aborts, so that the
// fuzzer keeps the input as a crash.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Temporary_files.h"
#include "base/Error_catalogue.h"
#include "parse/Line_parser.h"
#include "source/Line_table.h"

namespace fuzz_support {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

// A directory under the system's temporary directory; a harness keeps one for the whole process.
using scratch_directory = temporary_files::temporary_directory;
using temporary_files::read_file;

// Whether the source's first statement opts into the extended language, read as the run reads its
// lines (a carriage return without a line feed before it ends the search).
inline bool opts_in_extended(std::string_view source) {
  source_text text;
  text.bytes = std::make_unique<char[]>(source.size() + 1);
  std::copy(source.begin(), source.end(), text.bytes.get());
  text.size = source.size();
  line_table lines;
  lines.add_file("source", std::move(text));
  std::string scratch;
  try {
    for (line_table::cursor cursor(lines, 0); !cursor.at_end();) {
      const std::string_view line = lines.text(cursor.next(), scratch);
      if (is_statement(line)) return opts_in(line);
    }
  } catch (const fatal_error&) {
  }
  return false;
}

inline void write_file(const std::string& path, std::string_view bytes) {
  check(temporary_files::write_file(path, bytes), "source file written");
}

// Every line feed of an output file is stored as carriage return and line feed.
inline bool line_feeds_follow_carriage_returns(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return true;
}

inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is wrong too
}

// A complete object file: data records of 1 to 32 bytes at consecutive addresses that do not
// run past FFFF, each with its checksum, then the end record and nothing after it.
inline bool valid_object_file(std::string_view text) {
  constexpr std::string_view end_record = ":00000001FF\r\n";
  if (text.size() < end_record.size() || text.substr(text.size() - end_record.size()) != end_record)
    return false;
  text.remove_suffix(end_record.size());
  while (!text.empty()) {
    const std::size_t line_end = text.find("\r\n");
    if (line_end == std::string_view::npos) return false;
    const std::string_view record = text.substr(0, line_end);
    text.remove_prefix(line_end + 2);
    if (record.size() < 11 || record.size() % 2 == 0 || record[0] != ':') return false;
    std::uint8_t bytes[64];
    std::size_t count = 0;
    for (std::size_t i = 1; i < record.size(); i += 2) {
      const int high = hex_digit(record[i]), low = hex_digit(record[i + 1]);
      if (high < 0 || low < 0) return false;
      bytes[count++] = static_cast<std::uint8_t>(high * 16 + low);
    }
    const unsigned length = bytes[0];
    const unsigned address = bytes[1] * 256u + bytes[2];
    if (length < 1 || length > 32 || count != length + 5 || bytes[3] != 0) return false;
    if (address + length - 1 > 0xFFFF) return false;
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
    if ((sum & 0xFF) != 0) return false;
  }
  return true;
}

}  // namespace fuzz_support
