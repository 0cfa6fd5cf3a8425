// Upper-case hexadecimal digits, for the listing and the object file.
#pragma once

#include <cstdint>

// The `bytes` low bytes of `value`, most significant first, as 2 * `bytes` digits at `out`.
inline char* put_hex_bytes(std::uint32_t value, unsigned bytes, char* out) {
  constexpr char digits[] = "0123456789ABCDEF";
  for (unsigned i = 2 * bytes; i > 0; --i) *out++ = digits[(value >> (4 * (i - 1))) & 15];
  return out;
}
