// The object file writer: the bytes of the final pass as Intel HEX data records of at most 32
// bytes and an end record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/Summary_interface.h"
#include "output/Output_file.h"

class object_file_handler_class {
 public:
  explicit object_file_handler_class(summary_interface& summary) : summary_(summary) {}

  // Output names: the source name without its last three characters, plus "obj" or "lst".
  static std::string output_file_name(const std::string& source_file_name, const char* extension);
  // output_directory/NAME.extension for the source of that name.
  static std::string output_path(const std::string& output_directory,
                                 const std::string& source_file_name, const char* extension);

  // Opens output_directory/NAME.obj; throws fatal_error 25 when it cannot be created.
  void create(const std::string& output_directory, const std::string& source_file_name);
  // Writes the waiting record and the end record and closes the file, unless abandoned;
  // throws fatal_error 34 (and removes the file) when the file could not be written.
  void finish();
  // After the first reported error: closes and removes the file; from then on nothing is written.
  void abandon();
  // After a fatal error: a file the final pass has not finished holds part of the program at
  // most, so it is removed like an abandoned one; a finished file stays.
  void abandon_if_unfinished() {
    if (file_.is_open()) abandon();
  }

  void set_origin(std::uint16_t address);

  // Places `bytes` at address, address + 1, ... (wrapping past FFFF).
  void place_bytes(std::span<const std::uint8_t> bytes, std::uint16_t address);

  std::string path() const;

 private:
  void write_record();

  summary_interface& summary_;
  output_file file_;
  std::uint8_t record_length_ = 0;
  std::array<std::uint8_t, 32> record_buffer_{};
  std::uint16_t record_address_ = 0;
  bool address_pending_ = true;
  std::uint32_t byte_total_ = 0;
  std::string object_file_name_;
  std::string output_directory_;
  bool abandoned_ = false;
  decimal_text decimal_;
};
