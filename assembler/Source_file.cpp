#include "Source_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Error_catalogue.h"

namespace {

// Position of the first carriage return, line feed or tab in [p, end), or end; sixteen bytes
// at a time where the processor allows (callgrind against a byte loop, measured when the scan
// looked for carriage returns and tabs only: typical 340.5 M -> 308.1 M instructions, small
// 9.41 M -> 8.74 M).
std::size_t find_line_end_or_tab(const char* data, std::size_t p, std::size_t end) {
#if defined(__SSE2__)
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  for (; p + 16 <= end; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const int found = _mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, carriage_return), _mm_cmpeq_epi8(block, line_feed)),
        _mm_cmpeq_epi8(block, tab)));
    if (found != 0)
      return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#endif
  while (p < end && data[p] != '\r' && data[p] != '\n' && data[p] != '\t') ++p;
  return p;
}

}  // namespace

std::string join_path(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

void source_file_reader::open_source_file(const std::string& file_name,
                                          const std::string& directory) {
  path_ = join_path(directory, file_name);
  std::string reason = content_.read_regular_file(path_.c_str());
  if (!reason.empty())
    throw fatal_error(error_code::source_not_opened).about(path_, std::move(reason));
  position_ = 0;
  end_of_file_ = false;
}

void source_file_reader::close_source_file() {
  content_ = source_buffer();
  position_ = 0;
  end_of_file_ = false;
}

std::string_view source_file_reader::read_line() {
  const char* const data = content_.data();
  const std::size_t start = position_;
  const std::size_t limit = start + maximum_line_bytes;
  // The run of ordinary bytes ends at the first carriage return, line feed or tab.
  const std::size_t p = find_line_end_or_tab(data, start, std::min(content_.size(), limit));
  if (p < content_.size() && p < limit && data[p] == '\t')
    return read_line_with_tabs(start, p, limit);
  position_ = end_line(p, limit);
  return {data + start, p - start};
}

// A tab: blanks up to the next stop at column 15, 20 or 35, beyond that one blank.
std::string_view source_file_reader::read_line_with_tabs(std::size_t start, std::size_t tab,
                                                         std::size_t limit) {
  const char* const data = content_.data();
  expanded_.assign(data + start, tab - start);
  std::size_t p = tab;
  while (true) {
    const std::size_t n = expanded_.size();
    const std::size_t target = n <= 13 ? 14 : n <= 18 ? 19 : n <= 33 ? 34 : n + 1;
    expanded_.append(target - n, ' ');
    ++p;
    if (p == limit) {
      position_ = skip_to_line_feed(p);
      return expanded_;
    }
    const std::size_t q = find_line_end_or_tab(data, p, std::min(content_.size(), limit));
    expanded_.append(data + p, q - p);
    p = q;
    if (p == content_.size() || p == limit || data[p] != '\t') break;
  }
  position_ = end_line(p, limit);
  return expanded_;
}

// Where the next line starts, for a line whose text ends at `p`: at the byte limit, at the end
// of the file, or at its carriage return or line feed.
std::size_t source_file_reader::end_line(std::size_t p, std::size_t limit) {
  const char* const data = content_.data();
  const std::size_t size = content_.size();
  // At the byte limit the rest of the line, up to and including its line feed, is skipped.
  if (p == limit) return skip_to_line_feed(p);
  if (p == size) {
    end_of_file_ = true;
    return p;
  }
  // A line feed alone ends the line, as in the text files of this system's editors.
  if (data[p] == '\n') return p + 1;
  ++p;  // past the carriage return
  if (p == size) {
    end_of_file_ = true;
    return p;
  }
  if (data[p] != '\n') {
    position_ = p;
    throw fatal_error(error_code::lone_carriage_return).about(path_).at_line(line_at(p - 1));
  }
  return p + 1;
}

// The number of the line that holds the byte at `p`: lines end with a line feed, whatever comes
// before it. Only a fatal error asks, so the line feeds are counted then.
std::uint32_t source_file_reader::line_at(std::size_t p) const {
  const char* const data = content_.data();
  return static_cast<std::uint32_t>(std::count(data, data + p, '\n') + 1);
}

std::size_t source_file_reader::skip_to_line_feed(std::size_t p) {
  const char* const data = content_.data();
  const void* lf = std::memchr(data + p, '\n', content_.size() - p);
  if (lf == nullptr) {
    end_of_file_ = true;
    return content_.size();
  }
  return static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
}
