// An Amstrad CPC binary file: the 128-byte AMSDOS header, then the image.
#pragma once

#include "formats/Machine_format.h"

// The header's bytes 1 to 11 hold the file's CP/M name: the program's name upper-cased, and BIN.
// A refusal begins with `format`, the name of the format asked for (a disk image refuses what its
// file cannot hold).
format_result amsdos_file(const format_inputs& in, std::string_view format = "amsdos");
