// Where a snapshot's program finds its stack. The snapshots start a program with no loader before
// it, so nothing has set up a stack: the writer picks the highest word (two consecutive
// addresses) from #FFFE down that the image leaves free. A Spectrum .sna keeps the start address
// there, its loader's RETN taking it; every snapshot starts the program with the stack pointer
// two above the word, so that the program's first push lands on it rather than on its own bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/Machine_format.h"

// The highest free word from #FFFE down to `lowest`, or nothing.
std::optional<std::uint16_t> highest_free_word(const program_image& image, std::uint16_t lowest);

// The refusal of a program that leaves no word free from `lowest` to #FFFF.
format_result no_free_word(std::string_view format, std::uint16_t lowest);

// Stores a little-endian word at `offset` of a header.
inline void put_word(std::vector<std::uint8_t>& out, std::size_t offset, std::uint16_t value) {
  out[offset] = static_cast<std::uint8_t>(value & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
