// Immutable instruction objects: one per table element, knowing length, fixed bytes and timing.
// An object's texts are ranges of a character store that it shares with the other objects built
// from the same walk of the library: the directory's 1115 objects hold their texts in one
// allocation, not one each.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Shared_types.h"

// The characters of instruction objects' texts, and where one object's texts are in them: its
// operand pattern, then its opcode pattern, then (for the timing-string classes) its timing text.
// The store may be shared without being owned (an aliasing pointer with no owner): the
// directory does that for its own objects, since it owns the store and outlives them.
struct instruction_texts {
  std::shared_ptr<const vecofchar> store;
  std::uint32_t offset = 0;
  std::uint8_t operands_length = 0;
  std::uint8_t opcodes_length = 0;
  std::uint8_t timing_length = 0;

  // A store of its own for one object's texts.
  static instruction_texts own(std::string_view operands, std::string_view opcodes,
                               std::string_view timing = {});

  std::string_view operands() const { return text(offset, operands_length); }
  std::string_view opcodes() const { return text(offset + operands_length, opcodes_length); }
  std::string_view timing() const {
    return text(offset + operands_length + opcodes_length, timing_length);
  }

 private:
  std::string_view text(std::size_t at, std::size_t length) const {
    return {store->data() + at, length};
  }
};

// Each character's value as a hex digit, -1 for the others. The directory decodes one to three
// pairs for each of its 1115 objects; the look-up and the constructors below are inline, so
// building an object is one piece of code without branches on the characters (callgrind,
// one-line program: building the 1115 objects 157 K -> 126 K instructions).
inline constexpr auto hex_digit_values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<std::int8_t>(digit);
  for (int digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<std::int8_t>(10 + digit);
    values['a' + digit] = static_cast<std::int8_t>(10 + digit);
  }
  return values;
}();

// Hex value of the two characters at `offset`; 0 for placeholders or a short pattern.
inline std::uint8_t hex_byte_value(std::string_view pattern, std::size_t offset) {
  if (offset >= pattern.size()) return 0;
  const int high = hex_digit_values[static_cast<unsigned char>(pattern[offset])];
  if (high < 0) return 0;
  const int low = offset + 1 < pattern.size()
                      ? hex_digit_values[static_cast<unsigned char>(pattern[offset + 1])]
                      : -1;
  return static_cast<std::uint8_t>(low < 0 ? high : high * 16 + low);
}

class instruction_class_base {
 public:
  virtual std::string timing() const = 0;
  virtual ~instruction_class_base() = default;
  // The fixed bytes only some classes hold; 0 for the others. Asked for every emitted
  // instruction, so a virtual call rather than a type test.
  virtual std::uint8_t fixed_second_byte() const { return 0; }
  virtual std::uint8_t fixed_byte_after_displacement() const { return 0; }

  pair_of_vecofchar_cstiter operands() const;
  std::string_view operand_text() const { return to_view(operands()); }
  std::string_view opcode() const { return opcode_pattern; }

  const std::string_view opcode_pattern;
  const std::uint8_t number_of_bytes;
  const std::uint8_t first_byte;

 protected:
  explicit instruction_class_base(const instruction_texts& texts)
      : opcode_pattern(texts.opcodes()),
        number_of_bytes(static_cast<std::uint8_t>(opcode_pattern.size() / 2)),
        first_byte(hex_byte_value(opcode_pattern, 0)),
        store_(texts.store),
        operands_offset_(texts.offset),
        operands_length_(texts.operands_length) {}

 private:
  std::shared_ptr<const vecofchar> store_;  // keeps the texts, unless the directory does
  std::uint32_t operands_offset_;
  std::uint8_t operands_length_;
};

class timing_string_mixin {
 public:
  explicit timing_string_mixin(std::string_view timing) : text(timing) {}
  const std::string_view text;  // in the object's character store
};

class instruction_with_1_byte_and_timing_byte final : public instruction_class_base {
 public:
  instruction_with_1_byte_and_timing_byte(const instruction_texts& texts, std::uint8_t timing)
      : instruction_class_base(texts), timing_byte(timing) {}
  instruction_with_1_byte_and_timing_byte(std::string_view operands, std::string_view opcodes,
                                          std::uint8_t timing)
      : instruction_with_1_byte_and_timing_byte(instruction_texts::own(operands, opcodes), timing) {
  }
  std::string timing() const override { return std::to_string(timing_byte); }
  const std::uint8_t timing_byte;
};

class instruction_with_1_byte_and_timing_string final : public instruction_class_base {
 public:
  explicit instruction_with_1_byte_and_timing_string(const instruction_texts& texts)
      : instruction_class_base(texts), timing_text(texts.timing()) {}
  instruction_with_1_byte_and_timing_string(std::string_view operands, std::string_view opcodes,
                                            std::string_view timing)
      : instruction_with_1_byte_and_timing_string(
            instruction_texts::own(operands, opcodes, timing)) {}
  std::string timing() const override { return std::string(timing_text.text); }
  const timing_string_mixin timing_text;
};

class instruction_with_2_bytes_base : public instruction_class_base {
 public:
  std::uint8_t fixed_second_byte() const override { return second_byte; }
  const std::uint8_t second_byte;

 protected:
  explicit instruction_with_2_bytes_base(const instruction_texts& texts)
      : instruction_class_base(texts), second_byte(hex_byte_value(opcode_pattern, 2)) {}
};

class instruction_with_2_bytes_and_timing_string final : public instruction_with_2_bytes_base {
 public:
  explicit instruction_with_2_bytes_and_timing_string(const instruction_texts& texts)
      : instruction_with_2_bytes_base(texts), timing_text(texts.timing()) {}
  instruction_with_2_bytes_and_timing_string(std::string_view operands, std::string_view opcodes,
                                             std::string_view timing)
      : instruction_with_2_bytes_and_timing_string(
            instruction_texts::own(operands, opcodes, timing)) {}
  std::string timing() const override { return std::string(timing_text.text); }
  const timing_string_mixin timing_text;
};

class instruction_with_2_bytes_and_timing_byte_base : public instruction_with_2_bytes_base {
 public:
  std::string timing() const override { return std::to_string(timing_byte); }
  const std::uint8_t timing_byte;

 protected:
  instruction_with_2_bytes_and_timing_byte_base(const instruction_texts& texts, std::uint8_t timing)
      : instruction_with_2_bytes_base(texts), timing_byte(timing) {}
};

class instruction_with_2_bytes_and_timing_byte final
    : public instruction_with_2_bytes_and_timing_byte_base {
 public:
  instruction_with_2_bytes_and_timing_byte(const instruction_texts& texts, std::uint8_t timing)
      : instruction_with_2_bytes_and_timing_byte_base(texts, timing) {}
  instruction_with_2_bytes_and_timing_byte(std::string_view operands, std::string_view opcodes,
                                           std::uint8_t timing)
      : instruction_with_2_bytes_and_timing_byte(instruction_texts::own(operands, opcodes),
                                                 timing) {}
};

class instruction_with_3_bytes_and_timing_byte final
    : public instruction_with_2_bytes_and_timing_byte_base {
 public:
  instruction_with_3_bytes_and_timing_byte(const instruction_texts& texts, std::uint8_t timing)
      : instruction_with_2_bytes_and_timing_byte_base(texts, timing),
        byte_after_displacement(hex_byte_value(opcode_pattern, 6)) {}
  instruction_with_3_bytes_and_timing_byte(std::string_view operands, std::string_view opcodes,
                                           std::uint8_t timing)
      : instruction_with_3_bytes_and_timing_byte(instruction_texts::own(operands, opcodes),
                                                 timing) {}
  std::uint8_t fixed_byte_after_displacement() const override { return byte_after_displacement; }
  const std::uint8_t byte_after_displacement;
};
