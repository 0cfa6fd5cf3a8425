// What every output format is built from, and what building one gives: the file's bytes (and
// any warnings), or the reason the format cannot hold the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Hex_text.h"
#include "formats/Program_image.h"

struct format_inputs {
  const program_image& image;
  std::string_view name;  // the program's name: the source's file name without its extension
  std::uint16_t entry = 0;
  std::uint8_t fill = 0;
};

struct format_result {
  format_result(std::vector<std::uint8_t> file, std::string refused_because,
                std::vector<std::string> warned = {})
      : bytes(std::move(file)), refusal(std::move(refused_because)), warnings(std::move(warned)) {}

  std::vector<std::uint8_t> bytes;
  std::string refusal;  // empty when the format holds the program
  // Why the file, written all the same, may not run as its machine loads it.
  std::vector<std::string> warnings;
  bool refused() const { return !refusal.empty(); }
};

inline format_result refuse(std::string text) {
  return {{}, std::move(text)};
}

// Little-endian words, as every machine here stores them.
inline void append_word(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// "#HHHH", the form addresses take in the source language.
inline std::string address_text(std::uint16_t address) {
  std::string text = "#HHHH";
  put_hex_bytes(address, 2, text.data() + 1);
  return text;
}

inline format_result nothing_placed(std::string_view format) {
  return refuse(std::string(format) + ": the program places no bytes");
}
