#include "listing/Listing_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "base/Error_catalogue.h"
#include "base/Hex_text.h"

namespace {

constexpr std::string_view credit = "Every byte and every clock cycle accounted for.";

}  // namespace

void listing_writer::create(output_store& store, const std::string& path) {
  output_problem problem;
  if (!file_.open(store, path, problem))
    throw fatal_error(error_code::listing_file_not_created).about(problem.path, problem.reason);
  committed_ = false;
  write_text("'Brismore' Z80 Cross-Assembler.  ");
  write_text(credit);
  write_text("\nFile: ");
  write_text(std::string_view(path).substr(path.rfind('/') + 1));
  write_text("\n\nAssembling\n\n");
}

void listing_writer::close() {
  if (!file_.is_open()) return;
  if (const auto problem = file_.commit())
    throw fatal_error(error_code::listing_file_not_written).about(problem->path, problem->reason);
  committed_ = true;
}

// The longest entry start: a padded decimal address (an address has at most five digits), a
// blank, the code field (at most "00", eight digits and four blanks) and a blank.
constexpr std::size_t longest_entry_start = 5 + 1 + 14 + 1;

namespace {

// The field's blanks go down first and the digits over them: one store instead of a count of
// blanks for each width.
char* put_code(char* out, std::uint32_t value, bool leading_zero) {
  std::memcpy(out, "              ", 14);
  if (leading_zero) {
    out[0] = '0';
    out[1] = '0';
  }
  const unsigned bytes = (std::bit_width(value | 1) + 7) / 8;
  put_hex_bytes(value, bytes, out + (leading_zero ? 2 : 0));
  return out + (leading_zero ? 2 + 2 * bytes + 4 : 8);
}

}  // namespace

// The decimal digits of `value`, filled with blanks to `width`: before the digits, or after them
// when `fill_after` is set.
char* listing_writer::put_filled_decimal(char* out, std::uint32_t value, unsigned width,
                                         bool fill_after) const {
  char digits[12];
  const auto length =
      static_cast<unsigned>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  const unsigned fill = length < width && width <= 12 ? width - length : 0;
  if (!fill_after) out = std::fill_n(out, fill, ' ');
  out = std::copy_n(digits, length, out);
  if (fill_after) out = std::fill_n(out, fill, ' ');
  return out;
}

char* listing_writer::put_decimal(char* out, std::uint32_t value, bool padded) {
  out = put_filled_decimal(out, value, padded ? 5 : 0, left_justified_);
  *out++ = ' ';
  return out;
}

// Inlined into the writers: the entry start is written for nearly every line (callgrind, typical:
// a call of its own cost 1.1 M instructions of 250 M).
[[gnu::always_inline]] inline char* listing_writer::put_entry_start(char* out,
                                                                    const code_fields* fields) {
  if (fields == nullptr) return std::fill_n(out, 15, ' ');
  if (fields->hex_address) {
    // An address has at most four digits: always four here.
    out = put_hex_bytes(fields->address, 2, out);
    left_justified_ = true;
    *out++ = ' ';
    *out++ = ' ';
  } else {
    out = put_decimal(out, fields->address, true);
  }
  if (fields->bytes.empty()) {
    out = put_code(out, fields->code, fields->leading_zero);
  } else {
    std::memcpy(out, "        ", 8);
    char* digits = out;
    for (const std::uint8_t byte : fields->bytes) digits = put_hex_byte(byte, digits);
    out += 8;
  }
  *out++ = ' ';
  return out;
}

char* listing_writer::put_entry_end(char* out, std::string_view text, bool timing_written) {
  std::memcpy(out, "   ", 3);
  out += timing_written ? 1 : 3;
  out = std::copy_n(text.data(), text.size(), out);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

listing_writer& listing_writer::write_entry_start(const code_fields* fields) {
  file_.compose(longest_entry_start, [&](char* out) { return put_entry_start(out, fields); });
  return *this;
}

listing_writer& listing_writer::write_continuation(const code_fields& fields) {
  file_.compose(longest_entry_start + 2, [&](char* out) {
    char* const start = out;
    out = put_entry_start(out, &fields);
    while (out > start && out[-1] == ' ') --out;
    *out++ = '\r';
    *out++ = '\n';
    return out;
  });
  return *this;
}

listing_writer& listing_writer::write_entry_end(std::string_view text, bool timing_written) {
  file_.compose(text.size() + 5,
                [&](char* out) { return put_entry_end(out, text, timing_written); });
  return *this;
}

// One reservation for the whole entry.
listing_writer& listing_writer::write_entry(const code_fields* fields, std::string_view text) {
  file_.compose(longest_entry_start + text.size() + 5, [&](char* out) {
    return put_entry_end(put_entry_start(out, fields), text, false);
  });
  return *this;
}

listing_writer& listing_writer::write_label_line(std::string_view name, std::uint16_t value) {
  constexpr std::size_t name_columns = 13;
  file_.compose(std::max(name.size(), name_columns) + 8, [&](char* out) {
    // The blanks go down first and the name over them.
    std::memcpy(out, "             ", name_columns);
    std::copy_n(name.data(), name.size(), out);
    out += std::max(name.size(), name_columns);
    *out++ = ':';
    *out++ = '#';
    out = put_hex_bytes(value, 2, out);
    *out++ = '\r';
    *out++ = '\n';
    return out;
  });
  left_justified_ = true;
  return *this;
}

listing_writer& listing_writer::write_count(std::uint16_t value, unsigned width) {
  file_.compose(12, [&](char* out) { return put_filled_decimal(out, value, width, false); });
  left_justified_ = true;
  return *this;
}

listing_writer& listing_writer::write_decimal(std::uint32_t value, bool padded) {
  file_.compose(13, [&](char* out) { return put_decimal(out, value, padded); });
  return *this;
}
