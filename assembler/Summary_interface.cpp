/*
 * Formats a count as decimal text in the object's buffer, recording its value and length.
 */
#include "Summary_interface.h"

#include <charconv>

std::string_view decimal_text::format(std::uint64_t value) {
  value_ = value;
  length_ = static_cast<std::size_t>(std::to_chars(buffer_, buffer_ + sizeof buffer_, value).ptr -
                                     buffer_);
  return {buffer_, length_};
}
