// Building the instruction directory from a walk of the library's one export, the same whether
// the library was loaded or its table linked in.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Returned_types.h"
#include "instructions/Instruction_table.h"

namespace instruction_table {

// The next record of the library's export, checked: throws fatal_error 31 when it is missing or
// names no kind, group or text the directory can file.
const dll_file_returned_types::stored_instruction_info& next_element(
    Get_next_derived_instruction_function next);

// Builds a directory from one walk of the library's export. The walk copies what the directory
// needs of each element, so the library can be released before `finish` sorts and indexes.
class directory_builder {
 public:
  directory_builder();
  // Calls `next` exactly instruction_element_count times.
  void take_elements(Get_next_derived_instruction_function next);
  instruction_directory finish();

 private:
  // One element: its operand pattern's bytes as two numbers in the pattern's byte order (a
  // pattern that is a prefix of a longer one first) with the element's index in the last two
  // bytes, which a pattern never reaches; where its texts are in the text buffer; its kind; and
  // the length of its timing text for the kinds that hold the text, its timing byte for the
  // others. Sorting by the two numbers sorts by operand pattern and compares no texts
  // (callgrind, one-line program: loading the directory 843 K -> 597 K instructions); the
  // record's 24 bytes keep the sort's moves small (516 K -> 508 K against 32 bytes).
  struct form_record {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t offset;
    std::uint8_t operands_length;
    std::uint8_t opcodes_length;
    std::uint8_t kind;
    std::uint8_t timing;
    bool operator<(const form_record& other) const {
      return high < other.high || (high == other.high && low < other.low);
    }
  };
  // A mnemonic's consecutive elements.
  struct run {
    Brismore_Asm_instruction_array_dll::table_text<
        Brismore_Asm_instruction_array_dll::longest_mnemonic>
        mnemonic;
    std::uint8_t group;
    std::uint16_t first;
    std::uint16_t count;
  };

  std::vector<std::uint64_t> runs_in_order() const;
  void build_entries(instruction_directory& directory);
  directory_type build_entry(std::string_view mnemonic, std::span<const form_record> forms,
                             instruction_directory& directory) const;
  void index_forms(std::span<const form_record> forms, directory_type& entry) const;

  // The elements' texts one after another; texts_ holds them once the walk is over.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::shared_ptr<const vecofchar> texts_;
  // One per element, in table order; `finish` sorts each run's part.
  std::unique_ptr<form_record[]> forms_;
  std::vector<run> runs_;
};

}  // namespace instruction_table
