#include "source/Line_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Error_catalogue.h"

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

void expand_tabs(std::string_view raw, std::string& out) {
  out.clear();
  for (const char c : raw) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    const std::size_t n = out.size();
    const std::size_t target = n <= 13 ? 14 : n <= 18 ? 19 : n <= 33 ? 34 : n + 1;
    out.append(target - n, ' ');
  }
}

void line_table::reserve_for_source(std::size_t source_bytes) {
  // A line takes some 30 bytes of a source (typical: 31); unused room is never touched, so it
  // costs no memory.
  lines_.reserve(source_bytes / 24 + 16);
}

std::uint16_t line_table::add_file(std::string name, source_text text) {
  files_.push_back({std::move(name), std::move(text)});
  return static_cast<std::uint16_t>(files_.size() - 1);
}

void line_table::start_segment(std::uint16_t file, std::uint32_t number) {
  segments_.push_back({size(), file, number});
  segment_file_ = file;
}

source_position line_table::position(std::uint32_t index) const {
  const auto after =
      std::upper_bound(segments_.begin(), segments_.end(), index,
                       [](std::uint32_t line, const segment& s) { return line < s.first_line; });
  const segment& s = *(after - 1);
  return {s.file, s.first_number + (index - s.first_line)};
}

std::string line_table::where(std::uint32_t number) const {
  const source_position p = position(number - 1);
  const bool several_files = std::any_of(segments_.begin(), segments_.end(), [&](const segment& s) {
    return s.file != segments_.front().file;
  });
  if (!several_files) return std::to_string(p.line);
  return files_[p.file].name + ":" + std::to_string(p.line);
}

line_table::cursor::cursor(line_table& table, std::uint16_t file)
    : table_(table), file_(file), text_(table.files_[file].text.view()) {}

std::uint32_t line_table::cursor::next() {
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  const std::size_t start = position_;
  const std::size_t limit = start + maximum_line_bytes;
  const std::size_t end = std::min(size, limit);
  // The line's text runs to its first carriage return or line feed, at most 255 bytes.
  bool tabs = false;
  std::size_t p = find_line_end_or_tab(data, start, end);
  while (p < end && data[p] == '\t') {
    tabs = true;
    p = find_line_end_or_tab(data, p + 1, end);
  }
  const std::uint32_t number = ++line_in_file_;
  if (p == end) {
    position_ = end_without_line_end(p, limit);
  } else if (data[p] == '\n') {  // a line feed alone, as in the text files of this system's editors
    position_ = p + 1;
  } else if (p + 1 == size) {  // a carriage return that ends the file
    position_ = size;
    at_end_ = true;
  } else if (data[p + 1] == '\n') {
    position_ = p + 2;
  } else {
    lone_carriage_return();
  }
  last_ = {data + start, p - start};
  last_has_tabs_ = tabs;
  table_.add_line(file_, number, start, p - start, tabs);
  return table_.size() - 1;
}

std::string_view line_table::cursor::expanded(std::string& scratch) const {
  expand_tabs(last_, scratch);
  return scratch;
}

void line_table::cursor::lone_carriage_return() const {
  throw fatal_error(error_code::lone_carriage_return)
      .about(table_.file_name(file_))
      .at_line(line_in_file_);
}

// Where the next line starts for a line whose text stops at `p` without a line end: at the byte
// limit the rest of the line, up to and including its line feed, is skipped; otherwise the file
// ends there.
std::size_t line_table::cursor::end_without_line_end(std::size_t p, std::size_t limit) {
  if (p == limit) return skip_to_line_feed(p);
  at_end_ = true;
  return p;
}

std::size_t line_table::cursor::skip_to_line_feed(std::size_t p) {
  const char* const data = text_.data();
  const void* lf = std::memchr(data + p, '\n', text_.size() - p);
  if (lf == nullptr) {
    at_end_ = true;
    return text_.size();
  }
  return static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
}
