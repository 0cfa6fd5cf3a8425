#include "Assembly_state.h"

#include <charconv>
#include <cstdlib>

#include "Summary_interface.h"

std::uint8_t assembly_state::cycle_count(const char* timing_text) const {
  const auto n = static_cast<std::uint8_t>(std::strtoul(timing_text, nullptr, 10));
  if (!amstrad_timing) return n;
  if (n <= 4) return 4;
  return static_cast<std::uint8_t>((n + 3) / 4 * 4);
}

std::string_view decimal_text::format(std::uint64_t value) {
  value_ = value;
  length_ = static_cast<std::size_t>(std::to_chars(buffer_, buffer_ + sizeof buffer_, value).ptr -
                                     buffer_);
  return {buffer_, length_};
}
