// An expression of the extended language, cut up once into tokens in the order they are evaluated
// (operands before their operator), so that evaluating it is a walk with a stack. Terms: decimal,
// "#" and "0x" hexadecimal, "%" binary, a character constant ('A' or "A"), a label (a local one
// begins with a dot; "MAIN.LOCAL" names one from anywhere) and "$"; operators in C's precedence
// from the tightest: unary + - ~, * /, + -, << >>, &, ^, |; parentheses group.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"

namespace extended_expression {

enum class token : std::uint8_t {
  end = 0,
  number = 1,    // followed by the value, 32 bits, low byte first
  label = 2,     // followed by the name's start in the line (16 bits) and its length (8 bits)
  location = 3,  // "$"
  error = 4,     // followed by the error's code: the expression's text is wrong
  negate = 0x10,
  complement = 0x11,
  multiply = 0x20,
  divide = 0x21,
  add = 0x22,
  subtract = 0x23,
  shift_left = 0x24,
  shift_right = 0x25,
  bit_and = 0x26,
  bit_xor = 0x27,
  bit_or = 0x28,
};

// The longest label an extended expression may name: an owner's 13 characters, a dot and a local
// label's 12.
inline constexpr std::size_t longest_qualified_label = 26;

// Writes the tokens of `text` (a part of `line`, which the labels' positions count from) to
// `out`, ending with token::end; false when the text is wrong (then only its error is written).
bool write(std::string_view line, std::string_view text, std::vector<std::uint8_t>& out);

// The bytes of one written expression, from `bytes` on (up to and including its end token).
std::span<const std::uint8_t> written_at(std::span<const std::uint8_t> bytes);

// The error of an expression whose text is wrong, or nothing.
bool text_is_wrong(std::span<const std::uint8_t> tokens, line_error& error);

}  // namespace extended_expression
