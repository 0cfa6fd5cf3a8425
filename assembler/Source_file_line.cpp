// Entry points of the four passes and the per-line record of the final pass.
#include "Source_file_line.h"

namespace source_file_line {

void line_assembler::begin_line(vecofchar& line_buffer) {
  line.text.swap(line_buffer);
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
  line.operand_text = {};
  line.operand_length = 0;
  if (pass_ == 4) {
    line.has_code = false;
    line.leading_zero = false;
    line.listing_written = false;
    line.selected_instruction = nullptr;
    line.code_bytes = 0;
    line.line_address = context_.state.get_location_counter();
  }
}

// Stages 1 to 3 in every pass; passes 2 and 3 take only EQU lines past stage 2.
void line_assembler::run_stages(bool final_pass) {
  scan_label_field();
  if (line.line_finished) return;
  scan_mnemonic_field();
  if (!final_pass && pass_ != 1 && line.directive_code != EQU) line.line_finished = true;
  if (line.line_finished) return;
  scan_operand_field();
}

void line_assembler::assemble_line(vecofchar& line_buffer, std::uint8_t pass) {
  pass_ = pass;
  begin_line(line_buffer);
  run_stages(false);
}

void line_assembler::assemble_line_pass_3(vecofchar& line_buffer) {
  assemble_line(line_buffer, 3);
}

source_line_data line_assembler::assemble_line_pass_4(vecofchar& line_buffer) {
  pass_ = 4;
  begin_line(line_buffer);
  run_stages(true);
  source_line_data record;
  record.instruction = line.selected_instruction;
  record.line_address = line.line_address;
  record.code_bytes = line.code_bytes;
  record.has_code = line.has_code;
  record.leading_zero = line.leading_zero;
  record.listing_written = line.listing_written;
  if (record.instruction != nullptr) record.timing_text = record.instruction->timing();
  return record;
}

}  // namespace source_file_line
