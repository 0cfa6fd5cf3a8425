// Short texts (names, operand patterns, keywords) read and compared a machine word at a time,
// without reading a byte outside them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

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

inline bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  std::size_t n = a.size();
  for (; n > 8; p += 8, q += 8, n -= 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    if (x != y) return false;
  }
  return n == 0 || load_up_to_8(p, n) == load_up_to_8(q, n);
}
