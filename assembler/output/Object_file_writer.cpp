/*
 * Collects placed bytes into one pending Intel HEX data record of up to 32 bytes. The record is
 * written out when it fills, when a byte lands at FFFF, when the origin moves, and at finish,
 * which also adds the end record and commits. The first placement that carries bytes fixes where
 * the first record starts, and each record after it starts at the byte following the last. Once
 * abandoned, records are still emptied but never composed, and finish does nothing.
 */
#include "output/Object_file_writer.h"

#include "base/Error_catalogue.h"
#include "base/Hex_text.h"

namespace {

std::uint8_t high(std::uint16_t w) {
  return static_cast<std::uint8_t>(w >> 8);
}
std::uint8_t low(std::uint16_t w) {
  return static_cast<std::uint8_t>(w & 0xFF);
}

// ':', length, address, type, up to 32 data bytes, checksum, carriage return and line feed.
constexpr std::size_t longest_record = 1 + 2 * (4 + object_file_writer::record_capacity + 1) + 2;

}  // namespace

void object_file_writer::create(output_store& store, const std::string& path) {
  output_problem problem;
  if (!file_.open(store, path, problem))
    throw fatal_error(error_code::object_file_not_created).about(problem.path, problem.reason);
}

void object_file_writer::finish() {
  if (abandoned_ || !file_.is_open()) return;
  if (record_length_ != 0) write_record();
  file_.write(":00000001FF\n");
  // The end record's line feed is stored as carriage return and line feed, like the data records'
  // own endings.
  if (const auto problem = file_.commit()) {
    // Marked abandoned so no later record is composed; commit has already dropped the target, so
    // no file is in place.
    abandoned_ = true;
    throw fatal_error(error_code::object_file_not_written).about(problem->path, problem->reason);
  }
  committed_ = true;
}

void object_file_writer::abandon() {
  file_.drop();
  abandoned_ = true;
}

void object_file_writer::set_origin(std::uint16_t address) {
  // The waiting bytes are written first so they keep the address they were placed at.
  if (record_length_ != 0) write_record();
  record_address_ = address;
}

void object_file_writer::write_record() {
  if (!abandoned_) {
    // Copies of the members: a character stored may alias them.
    const std::uint8_t length = record_length_;
    const std::uint16_t address = record_address_;
    file_.compose(longest_record, [&](char* out) {
      *out++ = ':';
      // The checksum is the low byte of minus the sum of every byte of the record (type 0 adds
      // nothing), so all of them sum to 0 modulo 256; e.g. one byte 3E at 0100 sums to 01+01+00+3E
      // = 40, giving C0.
      unsigned sum = length + high(address) + low(address);
      out = put_hex_byte(length, out);
      out = put_hex_bytes(address, 2, out);
      out = put_hex_byte(0, out);
      for (const std::uint8_t byte : std::span(record_buffer_).first(length)) {
        out = put_hex_byte(byte, out);
        sum += byte;
      }
      out = put_hex_byte(static_cast<std::uint8_t>(-sum), out);
      *out++ = '\r';
      *out++ = '\n';
      return out;
    });
  }
  // Emptied even when abandoned, so the 32-byte buffer never overruns.
  record_length_ = 0;
}

void object_file_writer::place_bytes(std::span<const std::uint8_t> bytes, std::uint16_t address) {
  // Only the first placement that has bytes sets the start; after that records follow on from
  // record_address_, which set_origin or a written record moves.
  if (address_pending_ && !bytes.empty()) {
    address_pending_ = false;
    record_address_ = address;
  }
  byte_total_ += static_cast<std::uint32_t>(bytes.size());
  for (const std::uint8_t b : bytes) {
    record_buffer_[record_length_++] = b;
    // A byte at FFFF ends the record, because the next address wraps to 0000 and one record's
    // address cannot run across that.
    if (record_length_ == record_buffer_.size() || address == 0xFFFF) {
      write_record();
      record_address_ = static_cast<std::uint16_t>(address + 1);
    }
    ++address;
  }
  // The running byte total goes to the summary once per line.
  summary_.show_data_bytes(decimal_(byte_total_));
}
