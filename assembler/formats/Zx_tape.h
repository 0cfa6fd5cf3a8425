// A ZX Spectrum tape (.tap): a BASIC loader named after the program,
//   10 CLEAR lowest-1: LOAD "" CODE: RANDOMIZE USR entry
// that starts itself at line 10, then the image as a CODE file loading at its lowest address.
#pragma once

#include "formats/Machine_format.h"

format_result zx_tape(const format_inputs& in);
