// The objects a run assembles its lines against, wired together once: the assembly state, the
// two output files, the line count, the error reporter, the label table and the line assembler.
// The run owns one; the benchmark, the fuzzers and the tests build their own to drive single
// lines.
#pragma once

#include <cstdint>

#include "Assembly_state.h"
#include "Error_handler.h"
#include "Instruction_table.h"
#include "Labels.h"
#include "Listing_file.h"
#include "Object_file.h"
#include "Source_file_line.h"
#include "Summary_interface.h"

struct line_assembly_parts {
  line_assembly_parts(const instruction_table::instruction_directory& directory,
                      summary_interface& summary)
      : object_file(summary),
        errors(object_file, listing, summary, line_count),
        labels(errors),
        line_assembler({directory, state, labels, errors, object_file, listing, summary}) {}
  line_assembly_parts(const line_assembly_parts&) = delete;
  line_assembly_parts& operator=(const line_assembly_parts&) = delete;

  assembly_state state;
  object_file_handler_class object_file;
  listing_file_handler_class listing;
  std::uint32_t line_count = 0;
  error_reporter errors;
  labels_handler::label_table labels;
  source_file_line::line_assembler line_assembler;
};
