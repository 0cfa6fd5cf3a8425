// The object file writer: the bytes of the final pass as Intel HEX data records of at most 32
// bytes and an end record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/Summary_interface.h"
#include "output/Output_file.h"

class object_file_writer {
 public:
  explicit object_file_writer(summary_interface& summary) : summary_(summary) {}

  // Prepares the object file at `path` in `store`; throws fatal_error 25 (with the file and the
  // reason) when it cannot be created.
  void create(output_store& store, const std::string& path);
  // Writes the waiting record and the end record and commits the file, unless abandoned; throws
  // fatal_error 34 (nothing is then in place) when the file could not be written.
  void finish();
  // After the first reported error: drops the file; from then on nothing is written.
  void abandon();
  // After a fatal error: a file the final pass has not finished holds part of the program at
  // most, so it is dropped like an abandoned one; a finished file stays.
  void abandon_if_unfinished() {
    if (file_.is_open()) abandon();
  }
  // Whether the complete file is in place.
  bool committed() const { return committed_; }

  void set_origin(std::uint16_t address);

  // Places `bytes` at address, address + 1, ... (wrapping past FFFF).
  void place_bytes(std::span<const std::uint8_t> bytes, std::uint16_t address);

  static constexpr std::size_t record_capacity = 32;

 private:
  void write_record();

  summary_interface& summary_;
  output_file file_;
  std::uint8_t record_length_ = 0;
  std::array<std::uint8_t, record_capacity> record_buffer_{};
  std::uint16_t record_address_ = 0;
  bool address_pending_ = true;
  std::uint32_t byte_total_ = 0;
  bool abandoned_ = false;
  bool committed_ = false;
  decimal_text decimal_;
};
