// The memory map: each block of consecutive addresses written, with its size and the source line
// that placed its first byte, the total, and every overlap with the two lines concerned.
#pragma once

#include <string>
#include <string_view>

#include "formats/Program_image.h"
#include "source/Line_table.h"

// `lines` names the lines (by their number in the run).
std::string memory_map(const program_image& image, std::string_view source_name,
                       const line_table& lines);
