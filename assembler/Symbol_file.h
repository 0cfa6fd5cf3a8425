// The symbol file emulator debuggers load: one label a line, "NAME: equ 0HHHHh".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using label_list = std::vector<std::pair<std::string, std::uint16_t>>;

std::string symbol_file(const label_list& labels);
