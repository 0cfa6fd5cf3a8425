// An Amstrad CPC binary file: the 128-byte AMSDOS header, then the image.
#pragma once

#include "Machine_format.h"

// The file's CP/M name: up to eight upper-case characters, and "BIN"; empty when the program's
// name cannot be one.
std::string amsdos_name(std::string_view name);

format_result amsdos_file(const format_inputs& in);
