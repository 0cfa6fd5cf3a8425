// Upper-case hexadecimal digits written a byte at a time, for the listing and the object file.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// Every byte's two digits.
inline constexpr auto hex_pairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {digits[b >> 4], digits[b & 15]};
  return pairs;
}();

// The `bytes` low bytes of `value`, most significant first, as 2 * `bytes` digits at `out`.
inline char* put_hex_bytes(std::uint32_t value, unsigned bytes, char* out) {
  for (unsigned i = bytes; i > 0; --i, out += 2)
    std::memcpy(out, hex_pairs[(value >> (8 * (i - 1))) & 0xFF].data(), 2);
  return out;
}
