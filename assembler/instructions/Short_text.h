// Short texts (mnemonics, operand patterns) read as one machine word, without reading a
// byte outside them, for the instruction directory's index.
#pragma once

#include <cstdint>
#include <cstring>

// The `size` bytes (1 to 8) at `p` as one number; equal numbers mean equal bytes for texts of
// one size.
inline std::uint64_t load_up_to_8(const char* p, std::size_t size) {
  if (size >= 4) {
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + size - 4, 4);  // overlaps `low` when size < 8
    return low | std::uint64_t{high} << 32;
  }
  std::uint64_t word = static_cast<unsigned char>(p[0]);
  word |= std::uint64_t{static_cast<unsigned char>(p[size / 2])} << 8;
  word |= std::uint64_t{static_cast<unsigned char>(p[size - 1])} << 16;
  return word;
}
