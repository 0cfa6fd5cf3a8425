// The process's one directory: from Brismoretab.so as the programs load it, or, in a build with
// the table linked in, straight from the linked table's export (no dlopen, no C library check).
#include "instructions/Directory_builder.h"
#include "instructions/Instruction_table.h"
#include "system/Instruction_library.h"

namespace instruction_table {
namespace {

instruction_directory build_shared_directory() {
#ifdef BRISMORE_LINKED_TABLE
  directory_builder builder;
  builder.take_elements(&Get_next_derived_instruction);
  return builder.finish();
#else
  return load_instruction_set(library_locations::standard());
#endif
}

}  // namespace

const instruction_directory& shared_directory() {
  static const instruction_directory directory = build_shared_directory();
  return directory;
}

}  // namespace instruction_table
