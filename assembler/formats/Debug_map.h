// The source-level debug map (SLD) that the Z80 debugger of VS Code, DeZog, reads to set
// breakpoints in the source and step through it: a text of records "file|line|definition
// file|definition line|page|value|type|data", one a line, after the version and keyword lines.
// It holds the flat 64 KiB memory model, a trace record for every line that placed bytes (the
// address of its first byte), a record for every label at the line that defines it, and one for
// every comment that holds one of DeZog's keywords (WPMEM, LOGPOINT, ASSERTION).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encode/Line_result.h"
#include "parse/Line_parser.h"
#include "resolve/Labels.h"
#include "source/Line_table.h"

class debug_map {
 public:
  // What the final pass's line `number` (from 1) gives the map.
  void add_line(std::uint32_t number, const line_result& line, source_language language);
  // The map's text, with the labels' final values; `lines` names the files and lines.
  std::string text(const labels_handler::label_table& labels, const line_table& lines) const;

 private:
  enum class kind : std::uint8_t { label, equ_label, trace, keyword };
  struct record {
    std::uint32_t line;
    kind type;
    std::uint16_t address;
    std::string data;  // a label's full name, a comment's text
  };
  std::vector<record> records_;
};
