// Small helpers of the format tests: a program image holding one run of bytes, and the parts of
// a file's bytes the tests compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/Program_image.h"

namespace image_bytes {

using bytes = std::vector<std::uint8_t>;

inline program_image image_of(std::uint16_t address, const bytes& code) {
  program_image image;
  image.place(address, code, 1);
  return image;
}

inline bytes slice(const bytes& b, std::size_t from, std::size_t count) {
  return {b.begin() + static_cast<std::ptrdiff_t>(from),
          b.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

}  // namespace image_bytes
