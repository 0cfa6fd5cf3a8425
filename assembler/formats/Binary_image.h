// The plain memory images: a raw binary, a CP/M program and an MSX-BASIC BLOAD file.
#pragma once

#include "formats/Machine_format.h"

// The bytes from the lowest to the highest address written, gaps filled.
format_result binary_image(const format_inputs& in);
// The image from #0100, where CP/M loads and enters a program; warns when the program does not
// begin at #0100 or does not end below a 64 KiB CP/M 2.2 system's CCP (#E400).
format_result cpm_program(const format_inputs& in);
// #FE, start, end (the last byte's address), entry, then the bytes from start to end; warns
// when the program begins below #8000, where MSX-BASIC has no RAM.
format_result msx_bload(const format_inputs& in);
