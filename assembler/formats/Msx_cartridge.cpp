/*
 * Checks that the image can be an MSX cartridge without a mapper, and returns it padded with the
 * fill byte to a power-of-two size from 8 KiB.
 */
#include "formats/Msx_cartridge.h"

namespace {

constexpr std::uint32_t kib = 1024;

}  // namespace

format_result msx_cartridge(const format_inputs& in) {
  const program_image& image = in.image;
  if (image.empty()) return nothing_placed("rom");
  const std::uint16_t start = image.lowest();
  if (start != 0x4000 && start != 0x8000)
    return refuse("rom: a cartridge starts at #4000 or #8000, not at " + address_text(start));
  const auto header = image.bytes(start, static_cast<std::uint16_t>(start + 1), in.fill);
  // The written check is needed because an unwritten start + 1 would read as the fill byte.
  if (!image.written(start + 1) || header[0] != 'A' || header[1] != 'B')
    return refuse("rom: a cartridge begins with the header \"AB\" at " + address_text(start));
  const std::uint32_t used = std::uint32_t{image.highest()} - start + 1;
  // Without a mapper a cartridge covers at most pages 1 and 2 (#4000-#BFFF).
  const std::uint32_t room = 0xC000 - std::uint32_t{start};
  if (used > room)
    return refuse("rom: " + std::to_string(used) + " bytes from " + address_text(start) +
                  " do not fit a cartridge, which ends at #BFFF");
  std::uint32_t size = 8 * kib;
  while (size < used) size *= 2;
  return {image.bytes(start, static_cast<std::uint16_t>(start + size - 1), in.fill), {}};
}
