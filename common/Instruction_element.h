// One operand form of one mnemonic, as the instruction library hands it out.
// Compiled into both the library and the program, so both agree on its layout. The texts are
// held in the element itself: the library's table is then constant data that loading the library
// neither builds nor relocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Brismore_Asm_instruction_array_dll {

// A text of at most `Capacity` characters, held in place and followed by a NUL. Made from a
// string literal while the library is compiled; read as a std::string_view or copied into a
// std::string. Implicit from a literal, so the table's rows are written as plain literals.
template <std::size_t Capacity>
class table_text {
 public:
  static_assert(Capacity < 256, "the length is kept in one byte");
  static constexpr std::size_t capacity = Capacity;

  constexpr table_text() = default;
  template <std::size_t N>
  consteval table_text(const char (&text)[N]) : length_(N - 1) {
    static_assert(N - 1 <= Capacity, "text longer than its field");
    for (std::size_t i = 0; i + 1 < N; ++i) chars_[i] = text[i];
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr const char* data() const { return chars_; }
  constexpr const char* c_str() const { return chars_; }
  constexpr operator std::string_view() const { return {chars_, length_}; }
  operator std::string() const { return {chars_, length_}; }

  friend constexpr bool operator==(const table_text& text, std::string_view other) {
    return std::string_view(text) == other;
  }
  friend std::string operator+(const table_text& text, std::string_view other) {
    return std::string(text).append(other);
  }
  friend std::string operator+(std::string text, const table_text& other) {
    return text.append(other.chars_, other.length_);
  }

 private:
  char chars_[Capacity + 1] = {};
  std::uint8_t length_ = 0;
};

// The longest texts of the table: "LD C,RES1(IX%%)", "DDCB%%89" and the timing of RET with a
// condition.
inline constexpr std::size_t longest_mnemonic = 4;
inline constexpr std::size_t longest_operand_pattern = 12;
inline constexpr std::size_t longest_opcode_pattern = 8;
inline constexpr std::size_t longest_timing = 49;

struct instruction_element {
  table_text<longest_operand_pattern> operand_pattern;  // operand field with values replaced
                                                        // by placeholders
  table_text<longest_opcode_pattern> opcode_pattern;    // two characters per byte: hex pair or
                                                        // placeholder
  table_text<longest_timing> timing;  // T-states: "7", or two values with their conditions
};

}  // namespace Brismore_Asm_instruction_array_dll
