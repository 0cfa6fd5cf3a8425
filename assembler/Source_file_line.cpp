// The line assembler's entry point: one line through the stages of the pass under way.
#include "Source_file_line.h"

namespace source_file_line {

void line_assembler::begin_line(std::string_view text) {
  line.text = text;
  line.line_finished = false;
  line.directive_code = no_directive;
  line.has_mnemonic = false;
  line.undefined_label_used = false;
  line.label_text = {};
  line.labels_read_count = 0;
  line.label_status = labels_handler::no_label;
  line.column_13_blank = false;
  line.column_19_blank = false;
  line.mnemonic_entry = nullptr;
  result_.text = text;
  result_.address = context_.state.location_counter;
  // Only what every line sets; the rest is read only where these say it was set.
  result_.byte_count = 0;
  result_.leading_zero = false;
  result_.instruction = nullptr;
  result_.sets_origin = false;
  result_.errors.clear();
  result_.kind = line_kind::other;
  result_.label_added = false;
}

// The label and mnemonic fields in every pass; passes 2 and 3 take only EQU lines further.
void line_assembler::run_stages() {
  scan_label_field();
  if (line.line_finished) return;
  scan_mnemonic_field();
  if (equ_pass() && line.directive_code != EQU) line.line_finished = true;
  if (line.line_finished) return;
  scan_operand_field();
}

const line_result& line_assembler::assemble_line(std::string_view text) {
  begin_line(text);
  run_stages();
  result_.equ_line = line.directive_code == EQU;
  return result_;
}

}  // namespace source_file_line
