// The instruction set as the operating system gives it: finding Brismoretab.so, loading it with
// dlopen after checking the C library it depends on, walking its one export and releasing it
// again; and the process's one shared directory. A build without dlopen (a browser) leaves these
// out and builds its directory from the linked table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Returned_types.h"
#include "instructions/Instruction_table.h"

namespace instruction_table {

using element_visitor =
    std::function<void(const dll_file_returned_types::stored_instruction_info&)>;

// Where the instruction library and the runtime it depends on are looked for.
struct library_locations {
  std::string runtime_library;
  std::vector<std::string> instruction_library_paths;

  // The runtime is the C library "libc.so.6", the one shared library Brismoretab.so depends on
  // (the C++ runtime is linked into it); Brismoretab.so beside the running program, then in the
  // installed library directory.
  static library_locations standard();
};

// Loads the instruction library, hands every element to `visit` in table order and releases
// the library. Throws fatal_error 32 when the runtime is missing, 31 when the library is (or
// lacks its export).
void for_each_library_element(const library_locations& locations, const element_visitor& visit);

// Loads the instruction library, walks it, releases it, then sorts and indexes the directory.
// Throws fatal_error 32 when the runtime is missing, 31 when the library is.
instruction_directory load_instruction_set(const library_locations& locations);

// The process's directory, built on first use and then shared: from Brismoretab.so in the
// standard locations, or, in a build with the table linked in (BRISMORE_LINKED_TABLE), from the
// linked table through the same export.
const instruction_directory& shared_directory();

}  // namespace instruction_table
