// The fixed-column layout of a source line: label in columns 1-13, mnemonic or directive from
// column 15, operand from column 20, then a comment that begins with ";".
#include "Source_file_line.h"

namespace source_file_line {
namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// column() counts from 1 while line.text is indexed from 0. An empty line, or one with ';' in
// column 1, is a comment only. A line of 13 characters or fewer ends within this field. A blank
// column 13 is recorded because scan_mnemonic_field accepts ';' in column 14 only after it.
void line_assembler::scan_label_field() {
  const std::size_t n = length();
  if (n == 0 || column(1) == ';') {
    line.line_finished = true;
    return;
  }
  line.label_status = labels_handler::no_label;
  if (n <= 13)
    line.line_finished = true;
  else if (column(13) == ' ')
    line.column_13_blank = true;
  const std::size_t field_end = std::min<std::size_t>(13, n);  // index past the field
  const char first = column(1);
  std::size_t i = 1;
  bool first_reported = false;
  // A '*' in column 1 marks a control line. After it come only blanks, or a ';' with a blank
  // before it.
  if (first == '*') {
    line.line_finished = true;
    std::size_t p = process_control_line();
    p = skip_blanks(p, n);
    if (p < n && !(line.text[p] == ';' && line.text[p - 1] == ' '))
      error(line_error::illegal_characters_after_command);
    return;
  }
  // Most lines define no label: columns 2 to 13 are found blank in one comparison instead of a
  // blank at a time (callgrind: typical 267.6 M -> 259.4 M instructions, 3.1%; small 8.09 M ->
  // 7.93 M).
  constexpr std::string_view blank_columns_2_to_13 = "            ";
  // n > 13 makes the slice reach column 13. When it is all blank there is neither a label nor an
  // error.
  if (first == ' ' && n > 13 && slice(1, 13) == blank_columns_2_to_13) return;
  // The label runs from column 1 to the first blank, at most to column 13. A first character that
  // is not a letter is reported once, and no label is defined.
  if (first != ' ') {
    std::size_t end = 1;
    while (end < field_end && line.text[end] != ' ') ++end;
    if (!is_letter(first)) {
      error(line_error::illegal_character);
      first_reported = true;
    } else {
      line.label_text = slice(0, end);
      define_line_label();
    }
    if (end == field_end) return;
    i = end;
  }
  // Text after the label within columns 1-13 is accepted only as a ';' comment. Otherwise the
  // error depends on whether column 1 was blank.
  i = skip_blanks(i, field_end);
  if (i == field_end) return;
  if (line.text[i] == ';')
    line.line_finished = true;
  else if (first == ' ')
    error(line_error::label_not_at_column_1);
  else if (!first_reported)
    error(line_error::illegal_character);
}

void line_assembler::define_line_label() {
  // The label gets the current location counter, and the last argument is set only in pass 4. Only
  // label_added marks the result; each failure status maps to the line error of the same name.
  line.label_status =
      context_.labels.define_label(line.label_text, context_.state.location_counter, pass() == 4);
  switch (line.label_status) {
    case labels_handler::label_added:
      result_.label_added = true;
      break;
    case labels_handler::label_is_reserved_word:
      error(line_error::label_is_reserved_word);
      break;
    case labels_handler::label_has_illegal_characters:
      error(line_error::label_has_illegal_characters);
      break;
    case labels_handler::label_defined_twice:
      error(line_error::label_defined_twice);
      break;
    default:
      break;
  }
}

void line_assembler::scan_mnemonic_field() {
  const std::size_t n = length();
  // The mnemonic field covers columns 14-19. A line of 19 characters or fewer ends here, and a
  // blank column 19 lets scan_operand_field accept ';' in column 20.
  if (n <= 19)
    line.line_finished = true;
  else
    line.column_19_blank = column(19) == ' ';
  const std::size_t field_end = n >= 20 ? 19 : n;  // columns 14 to 19 at most
  std::size_t i = 13;
  i = skip_blanks(i, field_end);
  if (i >= field_end) return;
  // A ';' in column 14 starts a comment only when column 13 is blank; anywhere later in the field
  // it always does.
  if (line.text[i] == ';' && (i != 13 || line.column_13_blank)) {
    line.line_finished = true;
    return;
  }
  bool column_14_error = false;
  // Text in column 14 is an error. When the next word starts in column 15, it is still read as the
  // mnemonic; otherwise the rest is checked as trailing text.
  if (i == 13) {
    error(line_error::illegal_character);
    column_14_error = true;
    std::size_t j = i + 1;
    j = skip_blanks(j, field_end);
    if (j >= field_end) return;
    if (j != 14) {
      check_mnemonic_field_rest(j, field_end, true, false);
      return;
    }
    i = j;
  } else if (i > 14) {
    // A word that starts right of column 15.
    error(line_error::mnemonic_not_at_column_15);
    while (i < field_end && line.text[i] != ' ') ++i;
    i = skip_blanks(i, field_end);
    check_mnemonic_field_rest(i, field_end, column_14_error, true);
    return;
  }
  // The word starts in column 15 and, on lines that long, stops at a blank or before column 19, so
  // it has at most four characters.
  const std::size_t limit = n >= 19 ? 18 : n;
  std::size_t end = 14;
  while (end < limit && line.text[end] != ' ') ++end;
  line.mnemonic_text = slice(14, end);
  const instruction_table::directory_type* entry = nullptr;
  // Passes 2 and 3 meet only EQU lines, so they need not look for mnemonics.
  if (!equ_pass()) entry = context_.directory.entry(line.mnemonic_text);
  bool recognised = entry != nullptr;
  if (entry == nullptr) {
    line.directive_code = directive_code_of(line.mnemonic_text);
    // An unrecognised word also sets recognised, so text after it is reported as an illegal
    // character rather than as a misplaced mnemonic.
    if (line.directive_code == no_directive) {
      error(line_error::unrecognised_mnemonic);
      recognised = true;
    } else {
      recognised = true;
      directive_in_mnemonic_field();
    }
  } else {
    line.has_mnemonic = true;
    line.mnemonic_entry = entry;
    result_.kind = line_kind::instruction;
    const instruction_class_base* operandless = entry->find_form(std::string_view{});
    if (line.line_finished && operandless == nullptr) error(line_error::illegal_operand);
    // The form with an empty operand is emitted at once, unless is_ret() holds and the line goes
    // on, which leaves the form to the operand field. A line ending here with no such form is an
    // illegal operand.
    if (operandless != nullptr && (line.line_finished || !is_ret())) {
      result_.instruction = operandless;
      emit_instruction();
    }
  }
  if (end < field_end) {
    std::size_t p = end;
    p = skip_blanks(p, field_end);
    check_mnemonic_field_rest(p, field_end, column_14_error, recognised);
  }
}

// Text that begins with ';' after a blank is a comment. When column 14 was already reported for a
// recognised word, nothing more is reported.
void line_assembler::check_mnemonic_field_rest(std::size_t position, std::size_t field_end,
                                               bool column_14_error, bool recognised) {
  if (position >= field_end) return;
  if (line.text[position] == ';' && line.text[position - 1] == ' ') {
    line.line_finished = true;
    return;
  }
  if (recognised && column_14_error) return;
  error(recognised ? line_error::illegal_character : line_error::mnemonic_not_at_column_15);
}

void line_assembler::scan_operand_field() {
  const std::size_t n = length();
  // The operand starts at column 20 and runs to the first blank. With no blank it runs to the
  // line's end, unless column 20 holds a comment. A blank in column 20 means there is no operand,
  // and what follows must start with ';'.
  std::size_t blank = 19;
  while (blank < n && line.text[blank] != ' ') ++blank;
  std::string_view operand;
  bool ended_at_blank = false;
  const bool comment_at_20 = n > 19 && line.column_19_blank && column(20) == ';';
  if (blank >= n) {
    line.line_finished = true;
    if (n > 19 && !comment_at_20) operand = slice(19, n);
  } else if (blank == 19) {
    line.line_finished = true;
    if (n >= 21) {
      std::size_t p = 20;
      p = skip_blanks(p, n);
      if (p < n && line.text[p] != ';') error(line_error::comment_without_semicolon);
    }
  } else if (comment_at_20) {
    line.line_finished = true;
  } else {
    operand = slice(19, blank);
    ended_at_blank = true;
  }
  // A line with neither a mnemonic nor a directive takes no operand.
  if (!line.has_mnemonic && line.directive_code == no_directive) {
    if (!operand.empty()) error(line_error::illegal_character);
  } else if (line.directive_code != no_directive) {
    directive_with_operand(operand);
  } else {
    dispatch_operand(operand);
  }
  // Only an operand that ended at a blank leaves text to check, and only when its handler has not
  // already finished the line.
  if (ended_at_blank && !line.line_finished) check_comment_field(blank);
}

void line_assembler::check_comment_field(std::size_t operand_end) {
  line.line_finished = true;
  std::size_t p = operand_end + 1;
  p = skip_blanks(p, length());
  if (p < length() && line.text[p] != ';') error(line_error::comment_without_semicolon);
}

}  // namespace source_file_line
