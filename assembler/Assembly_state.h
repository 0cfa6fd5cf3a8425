// The variables the four passes share: location counter, pass number, control-line switches,
// the pass-3 sweep request and the summary counters.
#pragma once

#include <cstdint>

class assembly_state {
 public:
  std::uint16_t get_location_counter() const { return location_counter; }
  void set_location_counter(std::uint16_t value) { location_counter = value; }
  std::uint16_t increment_location_counter() { return ++location_counter; }
  void add_to_location_counter(std::uint8_t n) {
    location_counter = static_cast<std::uint16_t>(location_counter + n);
  }
  std::uint16_t advance_location_counter(std::uint8_t n) {
    const std::uint16_t before = location_counter;
    add_to_location_counter(n);
    return before;
  }

  std::uint8_t get_pass_number() const { return pass_number; }
  bool get_hex_addresses() const { return hex_addresses; }
  void request_hex_address_toggle() { hex_address_toggle_pending = true; }
  void set_cycle_counting(bool on) { cycle_counting = on; }
  void set_timing_column(bool on) { timing_column = on; }
  void set_amstrad_timing(bool on) { amstrad_timing = on; }
  void request_another_sweep() { another_sweep = true; }
  std::uint32_t get_cycle_total() const { return cycle_total; }
  void reset_cycle_total() { cycle_total = 0; }
  std::uint32_t count_command() { return ++command_count; }
  std::uint32_t count_instruction() { return ++instruction_count; }
  std::uint32_t count_directive() { return ++directive_count; }

  // Clock cycles of a timing text: its leading number, under Amstrad timing raised to a
  // multiple of 4 (at least 4).
  std::uint8_t cycle_count(const char* timing_text) const;

  std::uint16_t location_counter = 0;
  std::uint8_t pass_number = 1;
  bool hex_addresses = true;
  bool hex_address_toggle_pending = false;
  bool cycle_counting = false;
  bool timing_column = false;
  bool another_sweep = false;
  bool amstrad_timing = false;
  std::uint32_t command_count = 0;
  std::uint32_t instruction_count = 0;
  std::uint32_t directive_count = 0;
  std::uint32_t cycle_total = 0;
};
