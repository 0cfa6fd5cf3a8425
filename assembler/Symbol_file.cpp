/*
 * Joins all labels into one text, a line each: e.g. START at 32768 gives "START: equ 08000h".
 */
#include "Symbol_file.h"

#include <cstdio>

std::string symbol_file(const label_list& labels) {
  std::string text;
  for (const auto& [name, value] : labels) {
    char number[16];
    std::snprintf(number, sizeof number, ": equ 0%04Xh\n", value);
    text += name;
    text += number;
  }
  return text;
}
