// Snapshot files started on the emulated Spectrum as an emulator starts them, read from the
// formats' published layouts: a .sna's registers and RAM, its PC taken from the stack with the
// RETN that ends its loading; a version-1 .z80's registers and RAM, compressed or not. A file
// that does not follow its layout is refused with std::runtime_error.
#pragma once

#include <cstdint>
#include <vector>

#include "Spectrum_48k.h"

void start_sna(spectrum_48k& machine, const std::vector<std::uint8_t>& file);
void start_z80(spectrum_48k& machine, const std::vector<std::uint8_t>& file);
