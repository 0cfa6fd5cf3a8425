// The symbol file emulator debuggers load: one label a line, "NAME: equ 0HHHHh".
#pragma once

#include <string>

#include "resolve/Labels.h"

std::string symbol_file(const labels_handler::label_table& labels);
