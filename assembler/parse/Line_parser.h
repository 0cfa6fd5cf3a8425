// The line parser: cuts a source line into its fixed-column fields, checks them, recognises the
// mnemonic, directive or control command, matches the operand against the instruction
// directory's forms and cuts its expressions up, all from the line's text alone. What it finds
// becomes the line's record (parse/Line_record.h): the errors of the text in their place, the
// bytes the text alone decides, and the expressions whose values decide the rest.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "instructions/Instruction_table.h"
#include "parse/Language_words.h"
#include "parse/Line_record.h"

// The source language: the strict one, or the extended one a source opts into with OPT EXTENDED.
enum class source_language : std::uint8_t { strict, extended };

// One line as parsed: its record's parts, and what the first pass needs of it.
struct parsed_line {
  record_header header;
  record_writer items;
  // The label at column 1 as written (".LOOP" for a local label), to be entered at the line's
  // address; empty for none.
  std::string_view label;
  // The bytes the line places in the first pass, where an undefined label counts as 0; an ORG
  // line places none and sets the location counter with `origin` instead.
  std::uint16_t first_pass_size = 0;
  bool sets_origin = false;
  kept_expression origin;
  // An EQU line's expression, for the first pass (extended) and the sweeps.
  bool has_equ_value = false;
  kept_expression equ_value;
  // The line names a local label in an expression.
  bool names_local_label = false;
  // Lines the first pass sizes by values (an extended source's DEFS and INCB): their count, or
  // INCB's file (as written), offset and length; `fill_size` is what DEFS's count gives.
  enum class sized_by : std::uint8_t { nothing, fill, binary } sizing = sized_by::nothing;
  bool has_count = false;
  kept_expression count;
  bool has_length = false;
  kept_expression length;
  // *I's and INCB's file as written.
  std::string_view file;
};

// Whether a line is a statement (neither blank nor a comment line), and whether it is exactly the
// statement that opts a source into the extended language: OPT in column 15, EXTENDED in 20.
bool is_statement(std::string_view text);
bool opts_in(std::string_view text);
// Where a line's comment begins (its ";"), or npos: a ";" in column 1 or after a blank, outside
// an extended operand's strings. A control line has none (its text is its command's).
std::size_t comment_start(std::string_view text, source_language language);

class line_parser {
 public:
  explicit line_parser(const instruction_table::instruction_directory& directory)
      : directory_(directory) {}

  // Parses one line (tabs expanded, line end removed) in `language`; `first_statement` says it is
  // its file's first statement (where OPT EXTENDED may stand). The result views `text` and stays
  // valid until the next line is parsed.
  parsed_line& parse(std::string_view text, source_language language = source_language::strict,
                     bool first_statement = false);
  // The line the parser writes into; its items may write into the run's store of records.
  parsed_line& line() { return line_; }

 private:
  // The fields as the stages find them.
  struct field_state {
    bool line_finished = false;
    directive_code directive = directive_code::none;
    bool has_mnemonic = false;
    bool column_13_blank = false;
    bool column_19_blank = false;
    std::string_view mnemonic_text;
    const instruction_table::directory_type* mnemonic_entry = nullptr;
  };

  // The fixed columns (Line_fields.cpp).
  void scan_label_field();
  void scan_mnemonic_field();
  void check_mnemonic_field_rest(std::size_t position, std::size_t field_end, bool column_14_error,
                                 bool recognised);
  void scan_operand_field();
  void check_comment_field(std::size_t operand_end);
  bool is_ret() const { return fields_.mnemonic_text == "RET"; }

  // Control lines (Control_line_fields.cpp); returns the position after the command.
  std::size_t scan_control_line();

  // Directives (Directive_fields.cpp).
  void directive_in_mnemonic_field();
  void directive_with_operand(std::string_view operand);

  // The extended language's fields (Extended_fields.cpp): the operand up to the first blank
  // outside a string, its items, the directives it adds and its operand forms.
  bool extended() const { return language_ == source_language::extended; }
  std::size_t extended_operand_end(std::size_t start) const;
  std::size_t scan_include_line();
  void extended_directive(std::string_view operand);
  void data_list(std::string_view operand, value_use use);
  void fill(std::string_view operand);
  void binary(std::string_view operand);
  void option(std::string_view operand);
  void match_extended_operand(std::string_view operand);
  // Keeps an extended expression of the line: its tokens into `kept`; false when its text is
  // wrong.
  bool keep_extended(std::string_view text, kept_expression& kept);

  // Operands (Operand_forms.cpp).
  void dispatch_operand(std::string_view operand);
  void match_operand(std::string_view operand);
  bool match_index_operand(std::string_view operand, std::size_t open, std::size_t close,
                           std::size_t comma);
  void match_general_with_comma(std::string_view operand, bool parentheses, std::size_t open,
                                std::size_t close, std::size_t comma);
  void match_general_without_comma(std::string_view operand);
  void operand_value(const instruction_class_base* instruction, std::string_view value_text,
                     value_use use);
  std::string_view make_pattern(std::initializer_list<std::string_view> parts);
  const instruction_class_base* find_pattern(std::string_view pattern) const {
    return fields_.mnemonic_entry->find_form(pattern);
  }

  // What the stages add to the record.
  void error(line_error code);
  void select(const instruction_class_base* instruction) { line_.header.instruction = instruction; }
  // Bytes placed as they stand; `leading_zero` when the listing shows "00" before them.
  void place(std::initializer_list<std::uint8_t> bytes, bool leading_zero = false);
  // The selected instruction's fixed bytes, as an instruction without a value places them.
  void place_instruction();
  void value(value_use use, std::string_view text);
  void place_index_byte();
  // Counts what a value placed in the first pass adds (its text decides).
  void add_first_pass_bytes(value_use use, bool valid);

  char column(std::size_t n) const { return text_[n - 1]; }
  std::size_t length() const { return text_.size(); }
  std::string_view slice(std::size_t first, std::size_t last) const {
    return {text_.data() + first, last - first};
  }
  // The first position from `first` on, before `last`, that does not hold a blank (or `last`).
  std::size_t skip_blanks(std::size_t first, std::size_t last) const {
    while (first < last && text_[first] == ' ') ++first;
    return first;
  }

  const instruction_table::instruction_directory& directory_;
  source_language language_ = source_language::strict;
  bool first_statement_ = false;
  std::string_view text_;
  field_state fields_;
  parsed_line line_;
  kept_expression extended_scratch_;  // the tokens of an extended value kept nowhere else
  std::array<char, 512> pattern_{};   // scratch for built operand patterns
};
