// An MSX cartridge ROM without a mapper: the image from #4000 or #8000, which begins with the
// cartridge header "AB", filled up to 8, 16 or 32 KiB, the smallest that holds it.
#pragma once

#include "formats/Machine_format.h"

format_result msx_cartridge(const format_inputs& in);
