// The fixed-column layout of a source line: label in columns 1-13, mnemonic or directive from
// column 15, operand from column 20, then a comment that begins with ";".
#include "parse/Line_parser.h"

namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Every stage reads fields_ and writes line_, so both are reset first; each later scan runs only
// while the earlier ones leave the line unfinished, and the reference returned is the same object
// on every call.
parsed_line& line_parser::parse(std::string_view text, source_language language,
                                bool first_statement) {
  text_ = text;
  language_ = language;
  first_statement_ = first_statement;
  fields_ = field_state{};
  line_.header = record_header{};
  line_.items.clear();
  line_.label = {};
  line_.first_pass_size = 0;
  line_.sets_origin = false;
  line_.has_equ_value = false;
  // Only the extended language sets these, and a source never leaves it once in it.
  if (extended()) {
    line_.names_local_label = false;
    line_.sizing = parsed_line::sized_by::nothing;
    line_.has_count = false;
    line_.has_length = false;
    line_.file = {};
  }
  scan_label_field();
  if (!fields_.line_finished) scan_mnemonic_field();
  if (!fields_.line_finished) scan_operand_field();
  line_.header.equ_line = fields_.directive == directive_code::EQU;
  return line_;
}

void line_parser::scan_label_field() {
  const std::size_t n = length();
  if (n == 0 || column(1) == ';') {
    fields_.line_finished = true;
    return;
  }
  // A line of 13 characters or fewer ends within the label field. A blank column 13 is what lets
  // scan_mnemonic_field take a ';' in column 14 as a comment.
  if (n <= 13)
    fields_.line_finished = true;
  else if (column(13) == ' ')
    fields_.column_13_blank = true;
  const std::size_t field_end = std::min<std::size_t>(13, n);  // index past the field
  const char first = column(1);
  std::size_t i = 1;
  bool first_reported = false;
  // A "*" line is a control command whatever follows; after the command only blanks may stand, or
  // a comment whose ';' follows a blank.
  if (first == '*') {
    fields_.line_finished = true;
    std::size_t p = scan_control_line();
    p = skip_blanks(p, n);
    if (p < n && !(text_[p] == ';' && text_[p - 1] == ' '))
      error(line_error::illegal_characters_after_command);
    return;
  }
  // Most lines define no label: columns 2 to 13 are found blank in one comparison instead of a
  // blank at a time (callgrind: typical 267.6 M -> 259.4 M instructions, 3.1%; small 8.09 M ->
  // 7.93 M).
  constexpr std::string_view blank_columns_2_to_13 = "            ";
  if (first == ' ' && n > 13 && slice(1, 13) == blank_columns_2_to_13) return;
  // The label runs from column 1 to the first blank or column 13. For example, "LOOP" followed by
  // blanks gives end 4 and the label "LOOP".
  if (first != ' ') {
    std::size_t end = 1;
    while (end < field_end && text_[end] != ' ') ++end;
    // Only the first character is checked here: a letter, or a dot (a local label) in the extended
    // language.
    if (!is_letter(first) && !(first == '.' && extended())) {
      error(line_error::illegal_character);
      first_reported = true;
    } else {
      // The run enters the label; the status it gets decides the line's first error.
      line_.label = slice(0, end);
      line_.header.label_length = static_cast<std::uint8_t>(end);
    }
    // A run that fills the whole field leaves nothing after it to check.
    if (end == field_end) return;
    i = end;
  }
  i = skip_blanks(i, field_end);
  if (i == field_end) return;
  // After the label only blanks may follow in the field, or a ';' that starts a comment. Any other
  // word is reported, but only once if the first character already was.
  if (text_[i] == ';')
    fields_.line_finished = true;
  else if (first == ' ')
    error(line_error::label_not_at_column_1);
  else if (!first_reported)
    error(line_error::illegal_character);
}

void line_parser::scan_mnemonic_field() {
  const std::size_t n = length();
  // Indices 13 to 18 are columns 14 to 19. A line no longer than 19 has no operand field, so the
  // operand scan is skipped.
  if (n <= 19)
    fields_.line_finished = true;
  else
    fields_.column_19_blank = column(19) == ' ';
  const std::size_t field_end = n >= 20 ? 19 : n;  // columns 14 to 19 at most
  std::size_t i = 13;
  i = skip_blanks(i, field_end);
  if (i >= field_end) return;
  // A ';' is a comment only after a blank, so in column 14 it needs column 13 to be blank.
  if (text_[i] == ';' && (i != 13 || fields_.column_13_blank)) {
    fields_.line_finished = true;
    return;
  }
  bool column_14_error = false;
  // Column 14 must be blank. A character there is reported, yet a word starting right after it, in
  // column 15, is still recognised.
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
    // A word that starts right of column 15 is not assembled.
    error(line_error::mnemonic_not_at_column_15);
    while (i < field_end && text_[i] != ' ') ++i;
    i = skip_blanks(i, field_end);
    check_mnemonic_field_rest(i, field_end, column_14_error, true);
    return;
  }
  // The word is read from column 15 to column 18 at most, so four characters such as "DEFB" fit in
  // indices 14 to 17; any fifth character is judged as the rest of the field.
  const std::size_t limit = n >= 19 ? 18 : n;
  std::size_t end = 14;
  while (end < limit && text_[end] != ' ') ++end;
  fields_.mnemonic_text = slice(14, end);
  const instruction_table::directory_type* entry = directory_.entry(fields_.mnemonic_text);
  bool recognised = entry != nullptr;
  // recognised is set even for an unknown word, so what follows it in the field is reported as an
  // illegal character, not as a misplaced mnemonic.
  if (entry == nullptr) {
    fields_.directive = directive_of(fields_.mnemonic_text, extended());
    recognised = true;
    if (fields_.directive == directive_code::none)
      error(line_error::unrecognised_mnemonic);
    else
      directive_in_mnemonic_field();
  } else {
    fields_.has_mnemonic = true;
    fields_.mnemonic_entry = entry;
    line_.header.kind = line_kind::instruction;
    // An operandless form is placed now when no operand follows, or when the mnemonic is not RET;
    // a RET with an operand waits for its condition. If the mnemonic has no such form, a line that
    // ends here lacks its operand.
    const instruction_class_base* operandless = entry->find_form(std::string_view{});
    if (fields_.line_finished && operandless == nullptr) error(line_error::illegal_operand);
    if (operandless != nullptr && (fields_.line_finished || !is_ret())) {
      select(operandless);
      place_instruction();
    }
  }
  if (end < field_end) {
    std::size_t p = end;
    p = skip_blanks(p, field_end);
    check_mnemonic_field_rest(p, field_end, column_14_error, recognised);
  }
}

// After a column-14 error, the trailing characters of a recognised word are not reported again.
void line_parser::check_mnemonic_field_rest(std::size_t position, std::size_t field_end,
                                            bool column_14_error, bool recognised) {
  if (position >= field_end) return;
  if (text_[position] == ';' && text_[position - 1] == ' ') {
    fields_.line_finished = true;
    return;
  }
  if (recognised && column_14_error) return;
  error(recognised ? line_error::illegal_character : line_error::mnemonic_not_at_column_15);
}

void line_parser::scan_operand_field() {
  const std::size_t n = length();
  // The operand starts at index 19 (column 20). It ends at the first blank, or in the extended
  // language at the first blank outside a string.
  std::size_t blank = 19;
  if (extended())
    blank = extended_operand_end(19);
  else
    while (blank < n && text_[blank] != ' ') ++blank;
  std::string_view operand;
  bool ended_at_blank = false;
  // A ';' in column 20 after a blank column 19 starts a comment, not an operand.
  const bool comment_at_20 = n > 19 && fields_.column_19_blank && column(20) == ';';
  // There are four cases: the operand runs to the end of the line; column 20 is blank, so only a
  // comment may follow; a comment starts at column 20; or the operand ends at a blank and a
  // comment field may follow.
  if (blank >= n) {
    fields_.line_finished = true;
    if (n > 19 && !comment_at_20) operand = slice(19, n);
  } else if (blank == 19) {
    fields_.line_finished = true;
    if (n >= 21) {
      std::size_t p = 20;
      p = skip_blanks(p, n);
      if (p < n && text_[p] != ';') error(line_error::comment_without_semicolon);
    }
  } else if (comment_at_20) {
    fields_.line_finished = true;
  } else {
    operand = slice(19, blank);
    ended_at_blank = true;
  }
  // Only a directive or a mnemonic takes an operand; an operand after neither is an illegal
  // character.
  if (!fields_.has_mnemonic && fields_.directive == directive_code::none) {
    if (!operand.empty()) error(line_error::illegal_character);
  } else if (fields_.directive != directive_code::none) {
    if (extended())
      extended_directive(operand);
    else
      directive_with_operand(operand);
  } else if (extended()) {
    match_extended_operand(operand);
  } else {
    dispatch_operand(operand);
  }
  // Only an operand that ended at a blank leaves text to check, and only if no handler has already
  // finished the line.
  if (ended_at_blank && !fields_.line_finished) check_comment_field(blank);
}

// Whatever follows the operand's blank, past any further blanks, must begin with ';'.
void line_parser::check_comment_field(std::size_t operand_end) {
  fields_.line_finished = true;
  std::size_t p = operand_end + 1;
  p = skip_blanks(p, length());
  if (p < length() && text_[p] != ';') error(line_error::comment_without_semicolon);
}
