// The objects the line assembler works with, wired together once: the assembly state, the label
// table and the line assembler itself. The run owns one; the unit tests build their own to
// assemble single lines and read their results as values.
#pragma once

#include "Assembly_state.h"
#include "Source_file_line.h"
#include "instructions/Instruction_table.h"
#include "resolve/Labels.h"

struct line_assembly_parts {
  explicit line_assembly_parts(const instruction_table::instruction_directory& directory)
      : line_assembler({directory, state, labels}) {}
  line_assembly_parts(const line_assembly_parts&) = delete;
  line_assembly_parts& operator=(const line_assembly_parts&) = delete;

  assembly_state state;
  labels_handler::label_table labels;
  source_file_line::line_assembler line_assembler;
};
