/*
 * Writes each label the table visits as "NAME: equ 0HHHHh", one per line.
 */
#include "formats/Symbol_file.h"

#include <cstdio>

std::string symbol_file(const labels_handler::label_table& labels) {
  std::string text;
  labels.for_each_label([&](std::string_view name, std::uint16_t value) {
    char number[16];
    std::snprintf(number, sizeof number, ": equ 0%04Xh\n", value);
    text += name;
    text += number;
  });
  return text;
}
