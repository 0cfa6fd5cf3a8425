/*
 * Writes the memory map as text: a row per block of the image, a total, then the overlaps or "No
 * overlaps". The line table turns the stored line numbers into the names it prints.
 */
#include "formats/Memory_map.h"

#include <cstdio>

namespace {

// A line's name right-aligned in a field of five, as the line numbers of one file stand.
std::string in_field(std::string name) {
  return name.size() < 5 ? std::string(5 - name.size(), ' ') + name : name;
}

}  // namespace

std::string memory_map(const program_image& image, std::string_view source_name,
                       const line_table& lines) {
  std::string text = "Memory map of " + std::string(source_name) + "\n\nFirst Last   Bytes  Line\n";
  char row[64];
  const auto blocks = image.blocks();
  for (const auto& b : blocks) {
    // Example: a block from #8000 to #80FF gives "#8000 #80FF    256 " before the line's name.
    std::snprintf(row, sizeof row, "#%04X #%04X %6u ", b.first, b.last, b.size());
    text += row + in_field(lines.where(b.line)) + "\n";
  }
  std::snprintf(row, sizeof row, "\nTotal: %u bytes in %zu block%s\n", image.size(), blocks.size(),
                blocks.size() == 1 ? "" : "s");
  text += row;
  if (image.overlaps().empty()) return text + "No overlaps\n";
  text += "\nOverlaps:\n";
  for (const auto& o : image.overlaps()) {
    std::snprintf(row, sizeof row, "#%04X #%04X line ", o.first, o.last);
    // o.line is the line whose bytes replaced those that o.replaced_line had placed.
    text += row + lines.where(o.line) + " replaces line " + lines.where(o.replaced_line) + "\n";
  }
  return text;
}
