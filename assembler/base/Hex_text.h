// Upper-case hexadecimal digits, for the listing and the object file.
#pragma once

#include <cstdint>

// At namespace scope: a local array would be built on the stack at every call.
inline constexpr char hex_digits[] = "0123456789ABCDEF";

// The two digits of `byte` at `out`.
inline char* put_hex_byte(std::uint8_t byte, char* out) {
  out[0] = hex_digits[byte >> 4];
  out[1] = hex_digits[byte & 15];
  return out + 2;
}

// The `bytes` low bytes of `value`, most significant first, as 2 * `bytes` digits at `out`.
inline char* put_hex_bytes(std::uint32_t value, unsigned bytes, char* out) {
  for (unsigned i = bytes; i > 0; --i)
    out = put_hex_byte(static_cast<std::uint8_t>(value >> (8 * (i - 1))), out);
  return out;
}
