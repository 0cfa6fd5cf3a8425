#include "Listing_file.h"

#include <algorithm>
#include <charconv>

#include "Error_catalogue.h"
#include "Object_file.h"
#include "Source_file.h"

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr std::string_view credit = "Every byte and every clock cycle accounted for.";

}  // namespace

std::string listing_file_handler_class::path() const {
  return join_path(output_directory_, listing_file_name_);
}

void listing_file_handler_class::create(const std::string& output_directory,
                                        const std::string& source_file_name) {
  listing_file_name_ = object_file_handler_class::output_file_name(source_file_name, "lst");
  output_directory_ = output_directory;
  if (!file_.open(path())) throw fatal_error(error_code::listing_file_not_created);
  write_text("'Brismore' Z80 Cross-Assembler.  ");
  write_text(credit);
  write_text("\nFile: ");
  write_text(listing_file_name_);
  write_text("\n\nAssembling\n\n");
}

void listing_file_handler_class::close() {
  if (!file_.close()) throw fatal_error(error_code::listing_file_not_written);
}

void listing_file_handler_class::close_and_delete() {
  file_.close();
  if (!deleted_ && file_.created()) remove_file(path());
  deleted_ = true;
}

listing_file_handler_class& listing_file_handler_class::write_hex(std::uint16_t value,
                                                                  unsigned width) {
  char text[8];
  unsigned n = 0;
  while (n < 4 && (n == 0 || (value >> (4 * n)) != 0)) ++n;
  const unsigned length = std::max(n, std::min(width, 8u));
  for (unsigned i = 0; i < length; ++i)
    text[length - 1 - i] = i < n ? hex_digits[(value >> (4 * i)) & 15] : '0';
  file_.write_plain({text, length});
  left_justified_ = true;
  return *this;
}

listing_file_handler_class& listing_file_handler_class::write_code(std::uint32_t value,
                                                                   bool leading_zero) {
  char text[16];
  unsigned n = 0;
  if (leading_zero) {
    text[n++] = '0';
    text[n++] = '0';
  }
  unsigned digits = 1;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  if (digits % 2 != 0) text[n++] = '0';
  for (unsigned i = digits; i > 0; --i) text[n++] = hex_digits[(value >> (4 * (i - 1))) & 15];
  unsigned blanks = leading_zero        ? 4
                    : value <= 0xFF     ? 6
                    : value <= 0xFFFF   ? 4
                    : value <= 0xFFFFFF ? 2
                                        : 0;
  while (blanks-- > 0) text[n++] = ' ';
  file_.write_plain({text, n});
  return *this;
}

// The decimal digits of `value`, filled with blanks to `width`: before the digits, or after them
// when `fill_after` is set.
void listing_file_handler_class::write_filled_decimal(std::uint32_t value, unsigned width,
                                                      bool fill_after) {
  char text[24];
  char digits[12];
  const auto length =
      static_cast<unsigned>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  const unsigned fill = length < width && width <= 12 ? width - length : 0;
  char* end = fill_after ? text : std::fill_n(text, fill, ' ');
  end = std::copy_n(digits, length, end);
  if (fill_after) end = std::fill_n(end, fill, ' ');
  file_.write_plain({text, static_cast<std::size_t>(end - text)});
}

listing_file_handler_class& listing_file_handler_class::write_count(std::uint16_t value,
                                                                    unsigned width) {
  write_filled_decimal(value, width, false);
  left_justified_ = true;
  return *this;
}

listing_file_handler_class& listing_file_handler_class::write_decimal(std::uint32_t value,
                                                                      bool padded) {
  write_filled_decimal(value, padded ? 5 : 0, left_justified_);
  file_.put(' ');
  return *this;
}
