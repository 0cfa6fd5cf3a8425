// The plain memory images: a raw binary, a CP/M program and an MSX-BASIC BLOAD file.
#pragma once

#include "formats/Machine_format.h"

// The bytes from the lowest to the highest address written, gaps filled.
format_result binary_image(const format_inputs& in);
// The image from #0100, where CP/M loads and enters a program.
format_result cpm_program(const format_inputs& in);
// #FE, start, end (the last byte's address), entry, then the bytes from start to end.
format_result msx_bload(const format_inputs& in);
