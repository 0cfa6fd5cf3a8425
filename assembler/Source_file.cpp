#include "Source_file.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Error_catalogue.h"

namespace {

// Position of the first carriage return, line feed or tab in [p, end), or end; sixteen bytes
// at a time where the processor allows. Lines are short, so this beats three calls of memchr.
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
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

void source_file_reader::open_source_file(const std::string& file_name,
                                          const std::string& directory) {
  path_ = join_path(directory, file_name);
  if (!content_.read_regular_file(path_.c_str())) throw fatal_error(error_code::source_not_opened);
  position_ = 0;
  end_of_file_ = false;
}

void source_file_reader::close_source_file() {
  content_ = source_buffer();
  position_ = 0;
  end_of_file_ = false;
}

void source_file_reader::read_line(vecofchar& line_buffer) {
  const char* const data = content_.data();
  const std::size_t size = content_.size();
  const std::size_t limit = position_ + maximum_line_bytes;
  std::size_t p = position_;
  auto skip_to_line_feed = [&] {
    const void* lf = std::memchr(data + p, '\n', size - p);
    if (lf == nullptr) {
      p = size;
      end_of_file_ = true;
    } else {
      p = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
    }
  };
  while (true) {
    if (p == size) {
      end_of_file_ = true;
      break;
    }
    const std::size_t run_end = std::min(size, limit);
    // The run of ordinary bytes ends at the first carriage return, line feed or tab.
    const std::size_t q = find_line_end_or_tab(data, p, run_end);
    line_buffer.insert(line_buffer.end(), data + p, data + q);
    p = q;
    if (p == limit) {
      // At the byte limit: the rest of the line, up to and including its line feed, is skipped.
      skip_to_line_feed();
      break;
    }
    if (p == size) continue;
    if (data[p] == '\n') {
      // A line feed alone ends the line, as in the text files of this system's editors.
      ++p;
      break;
    }
    if (data[p] == '\r') {
      ++p;
      if (p == size) {
        end_of_file_ = true;
        break;
      }
      if (data[p] != '\n') {
        position_ = p;
        throw fatal_error(error_code::lone_carriage_return);
      }
      ++p;
      break;
    }
    // A tab: blanks up to the next stop at column 15, 20 or 35, beyond that one blank.
    const std::size_t n = line_buffer.size();
    const std::size_t target = n <= 13 ? 14 : n <= 18 ? 19 : n <= 33 ? 34 : n + 1;
    line_buffer.insert(line_buffer.end(), target - n, ' ');
    ++p;
    if (p == limit) {
      skip_to_line_feed();
      break;
    }
  }
  position_ = p;
}
