// The line table: every line of a run, in the order the first pass reads them, with its source
// file, where its text is and its number in that file. The files are read once each into memory
// the table owns; a line is a view into its file's copy, its tabs expanded again when its text is
// asked for (so a table costs eight bytes a line whatever its lines hold).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/Source_text.h"

// Where a line comes from: its file (an index into the table's files) and its number there,
// from 1.
struct source_position {
  std::uint16_t file = 0;
  std::uint32_t line = 0;
};

// A tab: blanks up to the next stop at column 15, 20 or 35, beyond that one blank.
void expand_tabs(std::string_view raw, std::string& out);

class line_table {
 public:
  static constexpr std::size_t maximum_line_bytes = 255;

  // Room for the lines of sources of `source_bytes` bytes.
  void reserve_for_source(std::size_t source_bytes);

  // Takes a file's text; returns its index. A run holds at most 65535 files (their indexes fit 16
  // bits, #FFFF being none); add no further file once `full`.
  std::uint16_t add_file(std::string name, source_text text);
  bool full() const { return files_.size() >= 0xFFFF; }
  const std::string& file_name(std::uint16_t file) const { return files_[file].name; }
  std::size_t file_size(std::uint16_t file) const { return files_[file].text.size; }

  // Reads the lines of one file into the table, one at a time.
  class cursor {
   public:
    cursor(line_table& table, std::uint16_t file);
    // Adds the next line (at most 255 bytes of the file, its line end removed) and returns its
    // number in the run, from 0. A line ends with a carriage return and line feed or with a line
    // feed alone; throws fatal_error 29 on a carriage return followed by anything else.
    std::uint32_t next();
    // The text of the line `next` added last, as line_table::text gives it.
    std::string_view text(std::string& scratch) const {
      return last_has_tabs_ ? expanded(scratch) : last_;
    }
    // No line follows the last one added.
    bool at_end() const { return at_end_; }

   private:
    std::string_view expanded(std::string& scratch) const;
    [[noreturn]] void lone_carriage_return() const;
    std::size_t end_without_line_end(std::size_t p, std::size_t limit);
    std::size_t skip_to_line_feed(std::size_t p);

    line_table& table_;
    std::uint16_t file_;
    std::string_view text_;
    std::size_t position_ = 0;
    std::uint32_t line_in_file_ = 0;
    bool at_end_ = false;
    std::string_view last_;
    bool last_has_tabs_ = false;
  };

  std::uint32_t size() const { return static_cast<std::uint32_t>(lines_.size()); }
  // The bytes of a file (of lines or not).
  std::string_view file_text(std::uint16_t file) const { return files_[file].text.view(); }
  // A line's text with its tabs expanded (into `scratch` when it has any): valid while `scratch`
  // is not changed.
  std::string_view text(std::uint32_t line, std::string& scratch) const {
    const struct line& l = lines_[line];
    const std::string_view raw(files_[l.file].text.bytes.get() + l.start, l.length & ~tab_flag);
    if ((l.length & tab_flag) == 0) return raw;
    expand_tabs(raw, scratch);
    return scratch;
  }
  source_position position(std::uint32_t line) const;
  // Where the line numbered `number` in the run (from 1) is, for people: its number alone while the
  // run's lines come from one file, otherwise FILE:LINE.
  std::string where(std::uint32_t number) const;

 private:
  struct file {
    std::string name;
    source_text text;
  };
  struct line {
    std::uint32_t start;
    std::uint16_t length;  // at most 255 bytes; tab_flag marks a line holding a tab
    std::uint16_t file;
  };
  static constexpr std::uint16_t tab_flag = 0x8000;
  // A run of consecutive lines of one file.
  struct segment {
    std::uint32_t first_line;  // in the run
    std::uint16_t file;
    std::uint32_t first_number;  // in the file
  };
  void add_line(std::uint16_t file, std::uint32_t number, std::size_t start, std::size_t length,
                bool tabs) {
    if (segments_.empty() || file != segment_file_ || number != segment_next_number_)
      start_segment(file, number);
    segment_next_number_ = number + 1;
    lines_.push_back({static_cast<std::uint32_t>(start),
                      static_cast<std::uint16_t>(length | (tabs ? tab_flag : 0)), file});
  }
  void start_segment(std::uint16_t file, std::uint32_t number);

  std::vector<file> files_;
  std::vector<line> lines_;
  std::vector<segment> segments_;
  // The last segment's file, and the number there of a line that would go on with it.
  std::uint16_t segment_file_ = 0;
  std::uint32_t segment_next_number_ = 0;
};
