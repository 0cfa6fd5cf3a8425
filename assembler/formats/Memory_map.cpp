#include "formats/Memory_map.h"

#include <cstdio>

std::string memory_map(const program_image& image, std::string_view source_name) {
  std::string text = "Memory map of " + std::string(source_name) + "\n\nFirst Last   Bytes  Line\n";
  char row[96];
  const auto blocks = image.blocks();
  for (const auto& b : blocks) {
    std::snprintf(row, sizeof row, "#%04X #%04X %6u %5u\n", b.first, b.last, b.size(), b.line);
    text += row;
  }
  std::snprintf(row, sizeof row, "\nTotal: %u bytes in %zu block%s\n", image.size(), blocks.size(),
                blocks.size() == 1 ? "" : "s");
  text += row;
  if (image.overlaps().empty()) return text + "No overlaps\n";
  text += "\nOverlaps:\n";
  for (const auto& o : image.overlaps()) {
    std::snprintf(row, sizeof row, "#%04X #%04X line %u replaces line %u\n", o.first, o.last,
                  o.line, o.replaced_line);
    text += row;
  }
  return text;
}
