/*
 * Finds the highest free two-byte word for a snapshot's stack, and words the refusal when there is
 * none.
 */
#include "formats/Snapshot_stack.h"

#include <string>

std::optional<std::uint16_t> highest_free_word(const program_image& image, std::uint16_t lowest) {
  // A signed counter lets the loop end when `lowest` is 0. Starting at #FFFE keeps address + 1
  // within #FFFF.
  for (std::int32_t word = 0xFFFE; word >= lowest; --word) {
    const auto address = static_cast<std::uint16_t>(word);
    if (!image.written(address) && !image.written(static_cast<std::uint16_t>(address + 1)))
      return address;
  }
  return std::nullopt;
}

format_result no_free_word(std::string_view format, std::uint16_t lowest) {
  return refuse(std::string(format) +
                ": a snapshot needs two consecutive bytes the program leaves free for its stack, "
                "and from " +
                address_text(lowest) + " to #FFFF the program leaves none");
}
