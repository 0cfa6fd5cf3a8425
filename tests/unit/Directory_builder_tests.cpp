// Building the instruction directory from a walk of the export: the process's shared directory
// against a fresh load of Brismoretab.so (in a build with the table linked in, the linked table
// against the library), and the builder on small tables of its own that a library could hand out.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Returned_types.h"
#include "base/Error_catalogue.h"
#include "instructions/Directory_builder.h"
#include "instructions/Instruction_table.h"
#include "system/Instruction_library.h"

namespace {

using Brismore_Asm_instruction_array_dll::instruction_element;
using Brismore_Asm_instruction_array_dll::longest_mnemonic;
using Brismore_Asm_instruction_array_dll::table_text;
using dll_file_returned_types::stored_instruction_info;
using instruction_table::directory_type;
using instruction_table::instruction_directory;

// Everything the line assembler and the listing read of one instruction object.
std::string description(const instruction_class_base& object) {
  return std::string(object.operand_text()) + '|' + std::string(object.opcode()) + '|' +
         std::to_string(object.number_of_bytes) + '|' + std::to_string(object.first_byte) + '|' +
         std::to_string(instruction_table::first_two_bytes(object)) + '|' +
         std::to_string(instruction_table::byte_after_displacement(object)) + '|' +
         object.timing() + '|' + typeid(object).name();
}

// Every entry of every group in order, every form in order, and what each look-up finds.
std::vector<std::string> described(const instruction_directory& directory) {
  std::vector<std::string> lines;
  for (std::size_t g = 0; g < directory.groups.size(); ++g) {
    for (const directory_type& entry : directory.groups[g]) {
      lines.push_back(std::to_string(g) + ' ' + entry.mnemonic);
      EXPECT_EQ(directory.entry(entry.mnemonic), &entry) << entry.mnemonic;
      for (const auto* object : *entry.instructions) {
        lines.push_back(description(*object));
        EXPECT_EQ(entry.find_form(object->operand_text()), object)
            << entry.mnemonic << ' ' << object->operand_text();
      }
    }
  }
  return lines;
}

TEST(SharedDirectory, IsTheDirectoryAFreshLoadOfTheLibraryBuilds) {
  const auto loaded =
      instruction_table::load_instruction_set(instruction_table::library_locations::standard());
  const auto expected = described(loaded);
  EXPECT_EQ(expected.size(), 68u + 1115u);
  EXPECT_EQ(described(instruction_table::shared_directory()), expected);
}

// A small library of the test's own: `rows` handed out one per call, in order, then filler rows
// up to the table's size, as the export hands out its table.
struct test_row {
  table_text<longest_mnemonic> mnemonic;
  instruction_element element;
  std::uint8_t kind;
  std::uint8_t group;
};

constexpr std::size_t filler_count = instruction_element_count;

// "Z" with the operand patterns "0000", "0001" and so on, one-byte forms in group 2.
consteval std::array<test_row, filler_count> filler_rows() {
  std::array<test_row, filler_count> rows{};
  for (std::size_t i = 0; i < filler_count; ++i) {
    const char digits[5] = {
        static_cast<char>('0' + i / 1000), static_cast<char>('0' + i / 100 % 10),
        static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10), '\0'};
    rows[i] = {"Z", {digits, "00", "4"}, 0, 2};
  }
  return rows;
}

constexpr auto filler = filler_rows();

struct test_library {
  std::vector<test_row> rows;
  std::size_t calls = 0;
  stored_instruction_info record;
};

test_library library;

const stored_instruction_info* next_test_element() {
  const std::size_t call = library.calls++;
  const test_row& row =
      call < library.rows.size() ? library.rows[call] : filler[call - library.rows.size()];
  library.record = {&row.element, row.kind, row.mnemonic, row.group};
  return &library.record;
}

instruction_directory build_from(std::vector<test_row> rows) {
  library = {std::move(rows), 0, {}};
  instruction_table::directory_builder builder;
  builder.take_elements(&next_test_element);
  EXPECT_EQ(library.calls, instruction_element_count);
  return builder.finish();
}

std::vector<std::string> patterns_of(const directory_type& entry) {
  std::vector<std::string> patterns;
  for (const auto* object : *entry.instructions) patterns.emplace_back(object->operand_text());
  return patterns;
}

TEST(DirectoryBuilder, FilesAMnemonicHandedOutInTwoRunsAsOneEntryInByteOrder) {
  const auto directory = build_from({
      {"LD", {"A,B", "78", "4"}, 0, 0},
      {"LD", {"A,\xC0", "3E", "7"}, 0, 0},
      {"NOP", {"", "00", "4"}, 0, 1},
      {"LD", {"A", "7F", "4"}, 0, 0},
      {"LD", {"(HL),A", "77", "7"}, 0, 0},
  });
  ASSERT_EQ(directory.groups[0].size(), 1u);
  const directory_type* ld = directory.entry("LD");
  ASSERT_NE(ld, nullptr);
  // Bytes compare unsigned, and a pattern that begins another sorts first.
  EXPECT_EQ(patterns_of(*ld), (std::vector<std::string>{"(HL),A", "A", "A,B", "A,\xC0"}));
  for (const auto* object : *ld->instructions)
    EXPECT_EQ(ld->find_form(object->operand_text()), object);
  EXPECT_EQ(ld->find_form(""), nullptr);
  const directory_type* nop = directory.entry("NOP");
  ASSERT_NE(nop, nullptr);
  ASSERT_NE(nop->find_form(""), nullptr);
  EXPECT_EQ(nop->find_form("")->opcode(), "00");
  EXPECT_EQ(directory.groups[2].size(), 1u) << "the filler";
  EXPECT_EQ(directory.entry("Z")->instructions->size(), instruction_element_count - 5);
}

TEST(DirectoryBuilder, ReadsTheTimingByteAsTheLoaderAlwaysHas) {
  // Leading blanks skipped, reading stops at the first character that is not a digit, the value
  // kept in 8 bits; the timing-string kinds keep the text.
  struct timing_case {
    test_row row;
    const char* timing;
  };
  const std::vector<timing_case> cases{
      {{"T", {"A", "00", "4"}, 0, 0}, "4"},
      {{"T", {"B", "DD00", "23"}, 1, 0}, "23"},
      {{"T", {"C", "00", " 7"}, 0, 0}, "7"},
      {{"T", {"D", "DDCB0046", "19x"}, 4, 0}, "19"},
      {{"T", {"E", "00", ""}, 0, 0}, "0"},
      {{"T", {"H", "00", "300"}, 0, 0}, "44"},
      {{"T", {"L", "00", " 5 if"}, 2, 0}, " 5 if"},
      {{"T", {"I", "ED00", "21 if B!=0"}, 3, 0}, "21 if B!=0"},
  };
  std::vector<test_row> rows;
  for (const auto& c : cases) rows.push_back(c.row);
  const auto directory = build_from(rows);
  const directory_type* entry = directory.entry("T");
  ASSERT_NE(entry, nullptr);
  for (const auto& c : cases) {
    const std::string_view pattern = c.row.element.operand_pattern;
    SCOPED_TRACE(std::string(pattern));
    const instruction_class_base* object = entry->find_form(pattern);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->timing(), c.timing);
  }
}

TEST(DirectoryBuilder, RefusesARecordItCannotFile) {
  static const instruction_element element{"A", "00", "4"};
  struct record_case {
    const char* name;
    stored_instruction_info record;
    bool null_record;
  };
  const std::vector<record_case> cases{
      {"no record", {}, true},
      {"no element", {nullptr, 0, "NOP", 0}, false},
      {"kind 5", {&element, 5, "NOP", 0}, false},
      {"group 3", {&element, 0, "NOP", 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    static const stored_instruction_info* handed_out = nullptr;
    handed_out = c.null_record ? nullptr : &c.record;
    const auto next = [] { return handed_out; };
    try {
      instruction_table::next_element(+next);
      ADD_FAILURE() << "accepted";
    } catch (const fatal_error& error) {
      EXPECT_EQ(error.code(), 31u);
    }
  }
}

}  // namespace
