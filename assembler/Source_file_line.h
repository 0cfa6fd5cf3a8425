// The line assembler: cuts each source line into its fixed-column fields, evaluates
// expressions, matches operands against the instruction directory, places bytes, carries out
// directives and reads control lines. It works on the assembly state and the label table only,
// and hands everything else a line produced to the run as a line_result (see Line_result.h).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "Assembly_state.h"
#include "base/Error_catalogue.h"
#include "encode/Line_result.h"
#include "instructions/Instruction_table.h"
#include "resolve/Labels.h"

namespace source_file_line {

enum directive : std::uint8_t {
  no_directive = 0,
  ORG = 1,
  EQU = 2,
  DEFB = 3,
  DEFW = 4,
  BYTE = 5,
  WORD = 6
};

// The directive code of a word, 0 when it is none of the six.
std::uint8_t directive_code_of(std::string_view word);

// The result of evaluating an expression.
struct expression_value {
  std::int32_t value = 0;
  bool valid = false;
  bool contains_label = false;
  bool uses_location = false;
};

// Everything the line assembler works on; the run owns one of each.
struct line_context {
  const instruction_table::instruction_directory& directory;
  assembly_state& state;
  labels_handler::label_table& labels;
};

class line_assembler {
 public:
  explicit line_assembler(const line_context& context) : context_(context) {}

  // Assembles one line in the pass the state names. The result views `text`, and stays valid
  // until the next line while `text` does.
  const line_result& assemble_line(std::string_view text);
  const line_result& result() const { return result_; }

  // The label the line assembled last defines, and the labels its expression read (at most two
  // terms): a sweep revisits an EQU line only when one of these changed.
  std::string_view label_text() const { return line.label_text; }
  std::span<const std::string_view> labels_read() const {
    return {line.labels_read.data(), line.labels_read_count};
  }

  // Evaluates an expression of the line assembled last; its errors join that line's result.
  expression_value evaluate_expression(std::string_view text);
  expression_value evaluate_operand_expression(std::string_view text) {
    return evaluate_expression(text);
  }

 private:
  struct line_state {
    std::string_view text;
    bool line_finished = false;
    std::uint8_t directive_code = 0;
    std::uint8_t label_status = labels_handler::no_label;
    bool has_mnemonic = false;
    bool undefined_label_used = false;
    bool column_13_blank = false;
    bool column_19_blank = false;
    std::string_view label_text;
    std::array<std::string_view, 2> labels_read{};
    std::size_t labels_read_count = 0;
    std::string_view mnemonic_text;
    const instruction_table::directory_type* mnemonic_entry = nullptr;
  };

  // Line layout.
  void begin_line(std::string_view text);
  void run_stages();
  void scan_label_field();
  void define_line_label();
  void scan_mnemonic_field();
  void check_mnemonic_field_rest(std::size_t position, std::size_t field_end, bool column_14_error,
                                 bool recognised);
  void scan_operand_field();
  void check_comment_field(std::size_t operand_end);
  bool is_ret() const { return line.mnemonic_text == "RET"; }

  // Expressions.
  std::int32_t parse_decimal(std::string_view digits, expression_value& result);
  std::int32_t parse_hex(std::string_view digits, expression_value& result);
  bool check_label_characters(std::string_view label);
  std::int32_t location_value();
  bool evaluate_term(std::string_view term, bool first, expression_value& result,
                     std::int32_t& value);

  // Operands.
  void dispatch_operand(std::string_view operand);
  void assemble_operand(std::string_view operand);
  bool assemble_index_operand(std::string_view operand, std::size_t open, std::size_t close,
                              std::size_t comma, std::int32_t displacement);
  void assemble_general_with_comma(std::string_view operand, bool parentheses, std::size_t open,
                                   std::size_t close, std::size_t comma);
  void assemble_general_without_comma(std::string_view operand);
  enum class value_size { byte, word, relative };
  std::string_view make_pattern(std::initializer_list<std::string_view> parts);
  const instruction_class_base* find_pattern(std::string_view pattern);
  void assemble_value(const instruction_class_base* instruction, std::string_view value_text,
                      value_size size);
  void assemble_relative(std::int32_t target);
  void emit_instruction();
  void emit_with_byte_operand(std::int32_t value);
  void emit_with_word_operand(std::int32_t value);
  void emit_index_immediate(std::int32_t value, std::int32_t displacement);

  // Emit operations: place the bytes in the line's result and move the location counter.
  void emit_byte(std::uint8_t b) { emit_bytes({b}); }
  void emit_opcode_word(std::uint16_t w) { emit_bytes({high_byte(w), low_byte(w)}); }
  void emit_data_word(std::uint16_t w) { emit_bytes({low_byte(w), high_byte(w)}); }
  // Not "emit", which Qt defines as a macro for the desktop program that includes this header.
  void emit_bytes(std::initializer_list<std::uint8_t> bytes);
  static std::uint8_t high_byte(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
  static std::uint8_t low_byte(std::uint16_t w) { return static_cast<std::uint8_t>(w & 0xFF); }

  // Directives.
  void directive_in_mnemonic_field();
  void directive_with_operand(std::string_view operand);
  void process_directive(std::int32_t value, bool uses_location);
  void emit_zero_data(unsigned size);

  // Control lines.
  std::size_t process_control_line();

  void error(line_error code) { result_.errors.push_back(code); }
  std::uint8_t pass() const { return context_.state.pass_number; }
  // Passes 2 and 3 take only EQU lines past the mnemonic field, and find nothing else there.
  bool equ_pass() const { return pass() == 2 || pass() == 3; }
  char column(std::size_t n) const { return line.text[n - 1]; }
  std::size_t length() const { return line.text.size(); }
  std::string_view slice(std::size_t first, std::size_t last) const {
    return {line.text.data() + first, last - first};
  }
  // The first position from `first` on, before `last`, that does not hold a blank (or `last`).
  std::size_t skip_blanks(std::size_t first, std::size_t last) const {
    while (first < last && line.text[first] == ' ') ++first;
    return first;
  }

  line_context context_;
  line_state line;
  line_result result_;
  std::array<char, 512> pattern_{};  // scratch for built operand patterns
};

}  // namespace source_file_line
