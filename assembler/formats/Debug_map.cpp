/*
 * Collects the SLD records line by line in the final pass and writes them out afterwards. add_line
 * stores each line's label, trace and keyword records with the line's address. text turns them, in
 * that order, into record lines, and looks up label values only then, so they are the final ones.
 */
#include "formats/Debug_map.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 3> keywords = {"WPMEM", "LOGPOINT", "ASSERTION"};

bool holds_keyword(std::string_view comment) {
  for (const std::string_view keyword : keywords)
    if (comment.find(keyword) != std::string_view::npos) return true;
  return false;
}

// The fields before the type: file, line, no macro definition, page, value.
void put_place(std::string& out, const line_table& lines, std::uint32_t line, int page,
               long value) {
  // Line numbers count from 1, the line table's positions from 0.
  const source_position at = lines.position(line - 1);
  out += lines.file_name(at.file);
  out += '|';
  out += std::to_string(at.line);
  out += "||0|";
  out += std::to_string(page);
  out += '|';
  out += std::to_string(value);
  out += '|';
}

}  // namespace

void debug_map::add_line(std::uint32_t number, const line_result& line, source_language language) {
  if (!line.label.empty())
    records_.push_back({number, line.equ_line ? kind::equ_label : kind::label, line.address,
                        std::string(line.label)});
  if (line.has_code()) records_.push_back({number, kind::trace, line.address, {}});
  const std::size_t comment = comment_start(line.text, language);
  if (comment == std::string_view::npos) return;
  std::string_view text = line.text.substr(comment);
  // Drops trailing spaces. A comment of spaces only gives npos, and npos + 1 wraps to 0, which
  // leaves an empty text.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  if (holds_keyword(text))
    records_.push_back({number, kind::keyword, line.address, std::string(text)});
}

std::string debug_map::text(const labels_handler::label_table& labels,
                            const line_table& lines) const {
  std::string out = "|SLD.data.version|1\n||K|KEYWORDS|WPMEM,LOGPOINT,ASSERTION\n";
  // The flat 64 KiB model: one slot, pages of 65536 bytes (DeZog recognises it by these).
  put_place(out, lines, 1, -1, -1);
  out += "Z|pages.size:65536,pages.count:32,slots.count:1,slots.adr:0\n";
  for (const record& r : records_) {
    switch (r.type) {
      case kind::label:
      case kind::equ_label: {
        const bool equ = r.type == kind::equ_label;
        // An EQU label gets page -1, any other label page 0.
        put_place(out, lines, r.line, equ ? -1 : 0, labels.label_value(r.data));
        // ",MAIN,LOCAL," for MAIN.LOCAL, ",NAME,," otherwise.
        const std::size_t dot = r.data.find('.');
        out += "L|,";
        out += std::string_view(r.data).substr(0, dot);
        out += ',';
        // Only the first dot splits the name: A.B.C gives ",A,B.C,".
        if (dot != std::string::npos) out += std::string_view(r.data).substr(dot + 1);
        out += equ ? ",+equ\n" : ",\n";
        break;
      }
      // There is one trace record per line that placed bytes, at its first byte's address.
      case kind::trace:
        put_place(out, lines, r.line, 0, r.address);
        out += "T|\n";
        break;
      case kind::keyword:
        put_place(out, lines, r.line, 0, r.address);
        out += "K|";
        out += r.data;
        out += '\n';
        break;
    }
  }
  return out;
}
