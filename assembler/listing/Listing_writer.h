// The listing file writer: banner, one entry per source line, error messages, error count,
// label section and closing sentence, composed from a few writing operations.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/Output_file.h"

class listing_writer {
 public:
  // Prepares the listing at `path` in `store` and writes the banner; throws fatal_error 28 (with
  // the file and the reason) when it cannot be created.
  void create(output_store& store, const std::string& path);
  // Commits the complete listing; throws fatal_error 35 (nothing is then in place) when it could
  // not be written.
  void close();
  // After a fatal error: drops the listing.
  void drop() { file_.drop(); }
  // Whether the complete listing is in place.
  bool committed() const { return committed_; }

  listing_writer& write_text(std::string_view text) {
    file_.write(text);
    return *this;
  }
  listing_writer& write_char(char c) {
    file_.put(c);
    return *this;
  }
  // The address and code fields of a line that placed code: the address in four hexadecimal
  // digits and two blanks, or as write_decimal(address, true) writes it; then up to four code
  // bytes (first byte most significant, "00" before them for a leading zero) in a field of 8.
  struct code_fields {
    std::uint16_t address = 0;
    bool hex_address = true;
    std::uint32_t code = 0;
    bool leading_zero = false;
    // When not empty, the code field shows these bytes (at most four) as they are instead.
    std::span<const std::uint8_t> bytes;
  };
  // The start of an entry: the code fields, or blanks when `fields` is null, and one blank.
  listing_writer& write_entry_start(const code_fields* fields);
  // A line of a long entry's further bytes: the code fields alone.
  listing_writer& write_continuation(const code_fields& fields);
  // The end of an entry: two blanks unless a timing field was written, one blank, the line's
  // text (which holds no line feed) and the line end.
  listing_writer& write_entry_end(std::string_view text, bool timing_written);
  // An entry without a timing field: write_entry_start(fields), then write_entry_end(text, false).
  listing_writer& write_entry(const code_fields* fields, std::string_view text);
  // A line of the label section: the name (which holds no line feed) padded to 13 columns, ":#",
  // the value in four hexadecimal digits and the line end.
  listing_writer& write_label_line(std::string_view name, std::uint16_t value);
  // Decimal, right-justified, filled with blanks to `width`.
  listing_writer& write_count(std::uint16_t value, unsigned width);
  // Decimal, in a field of 5 when padded, followed by one blank.
  listing_writer& write_decimal(std::uint32_t value, bool padded);

 private:
  char* put_filled_decimal(char* out, std::uint32_t value, unsigned width, bool fill_after) const;
  char* put_entry_start(char* out, const code_fields* fields);
  static char* put_entry_end(char* out, std::string_view text, bool timing_written);
  char* put_decimal(char* out, std::uint32_t value, bool padded);

  output_file file_;
  bool committed_ = false;
  // A padded decimal is right-justified until the first hexadecimal number or count has been
  // written, and left-justified from then on.
  bool left_justified_ = false;
};
