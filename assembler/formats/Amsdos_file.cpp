#include "formats/Amsdos_file.h"

#include <cctype>

namespace {

constexpr std::size_t header_size = 128;
constexpr std::size_t checksum_offset = 67;
constexpr std::uint8_t binary_file = 2;

// Characters CP/M and AMSDOS accept in a file name.
bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("$#@!%&'(){}-_^~`").find(c) != std::string_view::npos;
}

std::string upper_case(std::string_view name) {
  std::string result;
  for (const char c : name)
    result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// The file's CP/M name: the name upper-cased, padded to eight characters, and "BIN"; empty when
// the name does not fit (it is never cut: two names cut alike would be one file on a disk).
std::string amsdos_name(std::string_view name) {
  if (name.empty() || name.size() > 8) return {};
  for (const char c : name)
    if (!is_name_character(c)) return {};
  std::string result = upper_case(name);
  result.resize(8, ' ');
  return result + "BIN";
}

}  // namespace

format_result amsdos_file(const format_inputs& in, std::string_view format) {
  const program_image& image = in.image;
  if (image.empty()) return nothing_placed(format);
  const std::string name = amsdos_name(in.name);
  if (name.empty())
    return refuse(std::string(format) + ": " + upper_case(in.name) +
                  ".BIN cannot be an AMSDOS file name: the name before .BIN is 1 to 8 letters, "
                  "digits or $#@!%&'(){}-_^~` (give one with --emit " +
                  std::string(format) + "=FILE)");
  const std::uint32_t length = std::uint32_t{image.highest()} - image.lowest() + 1;
  if (length > 0xFFFF) return refuse(std::string(format) + ": a file holds at most 65535 bytes");
  std::vector<std::uint8_t> out(header_size, 0);
  for (std::size_t i = 0; i < name.size(); ++i) out[1 + i] = static_cast<std::uint8_t>(name[i]);
  out[18] = binary_file;
  const auto put_word = [&](std::size_t offset, std::uint32_t value) {
    out[offset] = static_cast<std::uint8_t>(value & 0xFF);
    out[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  };
  put_word(19, length);
  put_word(21, image.lowest());
  out[23] = 0xFF;
  put_word(24, length);
  put_word(26, in.entry);
  put_word(64, length);  // the 24-bit copy; its third byte stays 0
  unsigned sum = 0;
  for (std::size_t i = 0; i < checksum_offset; ++i) sum += out[i];
  put_word(checksum_offset, sum);
  const auto bytes = image.bytes(image.lowest(), image.highest(), in.fill);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return {std::move(out), {}};
}
