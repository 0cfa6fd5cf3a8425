// The line assembler: cuts each source line into its fixed-column fields, evaluates
// expressions, matches operands against the instruction directory, emits bytes, carries out
// directives and control lines, and returns one record per line to the final pass.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "Assembly_state.h"
#include "Error_handler.h"
#include "Instruction_table.h"
#include "Labels.h"
#include "Listing_file.h"
#include "Object_file.h"
#include "Shared_types.h"
#include "Summary_interface.h"

namespace source_file_line {

struct source_line_data {
  const instruction_class_base* instruction = nullptr;
  std::uint16_t line_address = 0;
  std::uint32_t code_bytes = 0;
  bool has_code = false;
  bool leading_zero = false;
  bool listing_written = false;
  std::string timing_text;
};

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
  error_reporter& errors;
  object_file_handler_class& object_file;
  listing_file_handler_class& listing;
  summary_interface& summary;
};

class line_assembler {
 public:
  explicit line_assembler(const line_context& context) : context_(context) {}

  void assemble_line_pass_1(vecofchar& line_buffer) { assemble_line(line_buffer, 1); }
  void assemble_line(vecofchar& line_buffer, std::uint8_t pass);
  void assemble_line_pass_3(vecofchar& line_buffer);
  source_line_data assemble_line_pass_4(vecofchar& line_buffer);

  // The line handled last, as the reader delivered it.
  const vecofchar& current_text() const { return line.text; }

  // EQU lines met in pass 1; bounds the pass-3 sweeps.
  std::uint32_t equ_line_count() const { return equ_line_count_; }
  // Whether the line handled last is an EQU line: only those do work in passes 2 and 3.
  bool equ_line() const { return line.directive_code == EQU; }
  // The label the line handled last defines, and the labels its expression read (at most two
  // terms): a sweep revisits an EQU line only when one of these changed.
  std::string_view label_text() const { return line.label_text; }
  std::span<const std::string_view> labels_read() const {
    return {line.labels_read.data(), line.labels_read_count};
  }
  // The pass-3 sweep under way (1, 2, ...), and whether the sweeps stopped before settling.
  void set_sweep(std::uint32_t sweep) { sweep_ = sweep; }
  void set_unsettled(bool unsettled) { unsettled_ = unsettled; }

  expression_value evaluate_expression(std::string_view text);
  expression_value evaluate_operand_expression(std::string_view text) {
    return evaluate_expression(text);
  }

 private:
  struct line_state {
    vecofchar text;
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
    std::string_view operand_text;
    std::size_t operand_length = 0;
    const instruction_class_base* selected_instruction = nullptr;
    std::uint16_t line_address = 0;
    std::uint32_t code_bytes = 0;
    bool has_code = false;
    bool leading_zero = false;
    bool listing_written = false;
  };

  // Line layout.
  void begin_line(vecofchar& line_buffer);
  void run_stages(bool final_pass);
  void scan_label_field();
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

  // Emit operations: move the location counter; in the final pass also place the bytes.
  void emit_byte(std::uint8_t b);
  void emit_two_bytes(std::uint8_t b1, std::uint8_t b2);
  void emit_opcode_word(std::uint16_t w);
  void emit_data_word(std::uint16_t w);
  void emit_byte_and_word(std::uint8_t b, std::uint16_t w);
  void emit_opcode_word_and_byte(std::uint16_t w, std::uint8_t b);
  void emit_opcode_word_and_word(std::uint16_t w1, std::uint16_t w2);
  void emit_opcode_word_and_two_bytes(std::uint16_t w, std::uint8_t b1, std::uint8_t b2);
  std::uint16_t begin_emit(std::uint8_t count);
  void end_emit(std::uint32_t code) { line.code_bytes = code; }

  // Directives.
  void directive_in_mnemonic_field();
  void directive_with_operand(std::string_view operand);
  void process_directive(std::int32_t value, bool uses_location);
  void emit_zero_data(unsigned size);

  // Control lines.
  std::size_t process_control_line();

  void error(unsigned code) {
    if (pass_ == 4) context_.errors.report_error(code);
  }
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
  std::uint8_t pass_ = 1;
  std::uint32_t equ_line_count_ = 0;
  std::uint32_t sweep_ = 0;
  bool unsettled_ = false;
  std::array<char, 512> pattern_{};  // scratch for built operand patterns
  decimal_text decimal_;
};

}  // namespace source_file_line
