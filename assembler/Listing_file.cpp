/*
 * Writes the listing file: create() names it from the source name with "lst", opens it in the
 * output directory and writes the heading, then the write methods add hex, code and decimal
 * fields. Once write_hex or write_count has run, write_decimal fills after its digits instead of
 * before them. A failure to open or to close becomes a fatal error, while close_and_delete ignores
 * the close result and removes the file at most once, and only if it was created.
 */
#include "Listing_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "Error_catalogue.h"
#include "Hex_text.h"
#include "Object_file.h"
#include "Source_file.h"

namespace {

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
  // Four '0's and then the value's four digits, so the shown length picks a tail. For 0x1A it is
  // "1A" at width 0, "001A" at width 4 and "00001A" at width 6. Widths above 8 count as 8.
  char text[8];
  std::memset(text, '0', 4);
  put_hex_bytes(value, 2, text + 4);
  const unsigned digits = value > 0xFFF ? 4 : value > 0xFF ? 3 : value > 0xF ? 2 : 1;
  const unsigned length = std::max(digits, std::min(width, 8u));
  file_.write_plain({text + 8 - length, length});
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
  // Uses the fewest whole bytes, then blanks to 8 characters: 0x3E gives "3E" and six blanks, and
  // 0x3E05 gives "3E05" and four blanks. With leading_zero, 0x3E gives "003E" and four blanks.
  const unsigned bytes = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFF ? 3 : 4;
  put_hex_bytes(value, bytes, text + n);
  n += 2 * bytes;
  const unsigned blanks = leading_zero ? 4 : 8 - 2 * bytes;
  std::memset(text + n, ' ', blanks);
  file_.write_plain({text, n + blanks});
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
  // The value 42 at width 5 gives "   42", or "42   " when filled after. A width above 12 gets no
  // fill.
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
  // padded means width 5, and a blank always follows the number.
  write_filled_decimal(value, padded ? 5 : 0, left_justified_);
  file_.put(' ');
  return *this;
}
