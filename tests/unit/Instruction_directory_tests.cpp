// The instruction directory: loading it from the library (and the two fatal errors), the
// instruction objects built for the elements, the sorted groups and the look-ups.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Error_catalogue.h"
#include "instructions/Instruction.h"
#include "instructions/Instruction_table.h"
#include "system/Instruction_library.h"
#include "test_support.h"

namespace {

using instruction_table::directory_type;
using instruction_table::instruction_directory;
using instruction_table::library_locations;

// Taken from the build, so the tests find the library the build produced rather than one found
// through the system's search path.
const std::string bin_directory = BRISMORE_BIN_DIR;
// The library the loader tests point at, and the one library_is_loaded probes to prove the loader
// let go of it.
const std::string library_path = bin_directory + "/Brismoretab.so";

// Tells whether the library is still mapped into this process without mapping it: with
// RTLD_NOLOAD, dlopen returns a handle only for an object that is already loaded. A handle
// obtained this way still adds a reference, so it is closed at once, or the probe itself would
// keep the library loaded.
bool library_is_loaded() {
  void* handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

// Sums the instruction objects held by every entry of every group. With the standard library this
// should equal the number of elements the library hands out, one object per element, which the
// tests expect to be 1115.
unsigned object_count(const instruction_directory& directory) {
  unsigned count = 0;
  for (const auto& group : directory.groups)
    for (const auto& entry : group) count += static_cast<unsigned>(entry.instructions->size());
  return count;
}

// Copies an operand range into a string so that it can be compared with expected text.
std::string text(const pair_of_vecofchar_cstiter& range) {
  return std::string(to_view(range));
}

// Throws instead of returning null, so an absent mnemonic fails the calling test with its name
// rather than crashing on a null dereference.
const directory_type& entry_of(const std::string& mnemonic) {
  const auto* entry = instruction_table::shared_directory().entry(mnemonic);
  if (entry == nullptr) throw std::out_of_range(mnemonic + " is not in the directory");
  return *entry;
}

// Operand texts of an entry's objects in the order the entry stores them; the sorting test relies
// on that order being kept.
std::vector<std::string> patterns_of(const directory_type& entry) {
  std::vector<std::string> patterns;
  for (const auto& instruction : *entry.instructions)
    patterns.emplace_back(instruction->operand_text());
  return patterns;
}

// Changes the working directory for the lifetime of the object.
class working_directory {
 public:
  // The old path is recorded before the change so that the destructor can return to it, even when
  // a test fails with an exception.
  explicit working_directory(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~working_directory() { std::filesystem::current_path(previous_); }
  // Copying is deleted, so only one object ever restores a given previous directory.
  working_directory(const working_directory&) = delete;
  working_directory& operator=(const working_directory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Each case gives a runtime name and a list of library paths. A runtime that cannot be loaded
// gives error 32 naming the runtime, even when the library exists. Otherwise a library that cannot
// be used gives error 31, with the path that failed, or an empty path when no path was usable at
// all.
TEST(InstructionLoader, ReportsAMissingRuntimeOrLibraryWithItsOwnError) {
  struct failure_case {
    const char* name;
    library_locations locations;
    unsigned code;
    const char* text;
    // Empty when no path was tried, as in the two cases whose reason is "no library to load".
    std::string path;    // the file the error names
    // Checked only as a prefix, because the text after it comes from the system's loader.
    std::string reason;  // how the system's reason begins
  };
  // A path in a directory that does not exist, so opening it fails with "No such file or
  // directory".
  const std::string missing = bin_directory + "/no-such-directory/Brismoretab.so";
  const std::string without_export = BRISMORE_MODULE_WITHOUT_EXPORT;
  const std::vector<failure_case> cases{
      {"runtime missing, library present",
       {"libc-missing.so.6", {library_path}},
       32,
       "32 libc.so.6 could not be loaded",
       "libc-missing.so.6",
       "cannot open shared object file"},
      {"runtime and library missing",
       {"libc-missing.so.6", {missing}},
       32,
       "32 libc.so.6 could not be loaded",
       "libc-missing.so.6",
       "cannot open shared object file"},
      {"library missing",
       {"libc.so.6", {missing}},
       31,
       "31 Brismoretab.so could not be loaded",
       missing,
       "cannot open shared object file: No such file or directory"},
      {"no library paths",
       {"libc.so.6", {}},
       31,
       "31 Brismoretab.so could not be loaded",
       "",
       "no library to load"},
      {"library only in the working directory",
       {"libc.so.6", {"./Brismoretab.so"}},
       31,
       "31 Brismoretab.so could not be loaded",
       "",
       "no library to load"},
      {"library without the export",
       {"libc.so.6", {without_export}},
       31,
       "31 Brismoretab.so could not be loaded",
       without_export,
       "it has no function Get_next_derived_instruction"},
  };
  // The tests run in the library's own directory, so "./Brismoretab.so" names a real file there.
  // The case that lists only that path still expects "no library to load", so the loader never
  // opens a relative path.
  const working_directory beside_the_library(bin_directory);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Any load that returns normally fails the case; the expected outcome is a thrown
      // fatal_error.
      instruction_table::load_instruction_set(c.locations);
      ADD_FAILURE() << "loaded although it should have failed";
    } catch (const fatal_error& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_STREQ(error.what(), c.text);
      EXPECT_EQ(error.path(), c.path);
      // rfind with start 0 only matches at position 0, so this is a starts-with test. For example
      // "cannot open shared object file" also matches a reason that goes on with ": No such file
      // or directory".
      EXPECT_EQ(error.reason().rfind(c.reason, 0), 0u) << error.reason();
    }
    // Checked after every case, including the case where the runtime fails while the library path
    // is valid, so no failure path leaves the library loaded.
    EXPECT_FALSE(library_is_loaded());
  }
}

// The first path does not exist, so each load goes on to the second one. Repeating the load proves
// that a second load in the same process starts again from the first element instead of finding
// the library's iteration already used up.
TEST(InstructionLoader, LoadsTwiceInOneProcessAndReleasesTheLibraryEachTime) {
  // The first path fails, so the second one is where the library is found.
  const library_locations locations{
      "libc.so.6", {bin_directory + "/no-such-directory/Brismoretab.so", library_path}};
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    const instruction_directory directory = instruction_table::load_instruction_set(locations);
    // The library is already gone here, yet the counts below are read from the returned directory,
    // so the directory holds nothing that depends on the library staying loaded.
    EXPECT_FALSE(library_is_loaded());
    EXPECT_EQ(directory.groups[0].size(), 20u);
    EXPECT_EQ(directory.groups[1].size(), 38u);
    EXPECT_EQ(directory.groups[2].size(), 10u);
    // 20 + 38 + 10 = 68 mnemonics carry 1115 objects in total, one for each element the library
    // hands out.
    EXPECT_EQ(object_count(directory), 1115u);
  }
}

// Walks the library again and checks that each element appears in the shared directory: under its
// mnemonic, in the group the library named, as exactly one object with the element's opcode
// pattern and timing, and of the class that matches the element's kind.
TEST(InstructionLoader, BuildsOneObjectOfTheElementsKindPerElement) {
  const auto& directory = instruction_table::shared_directory();
  unsigned elements = 0;
  instruction_table::for_each_library_element(
      library_locations::standard(),
      [&](const dll_file_returned_types::stored_instruction_info& info) {
        ++elements;
        const auto& element = *info.element;
        SCOPED_TRACE(info.mnemonic + " " + element.operand_pattern);
        const auto* entry = directory.entry(info.mnemonic);
        ASSERT_NE(entry, nullptr);
        const auto& group = directory.groups[info.directory_group];
        // Compares addresses, so the check holds only if the entry found by name is the very one
        // stored in the named group, not a copy of it.
        ASSERT_TRUE(std::any_of(group.begin(), group.end(), [&](const directory_type& e) {
          return &e == entry;
        })) << "filed in another group";
        const auto found = entry->find_operands(std::string_view(element.operand_pattern));
        // Exactly one object per operand pattern; a duplicate pattern in the library would show up
        // here as a range of two.
        ASSERT_EQ(found.second - found.first, 1);
        const instruction_class_base& object = **found.first;
        EXPECT_EQ(entry->find_form(element.operand_pattern), &object);
        EXPECT_EQ(object.opcode_pattern, element.opcode_pattern);
        // Each byte is two characters of the pattern, placeholders included: "DD36%%&&" has 8
        // characters, so 4 bytes.
        EXPECT_EQ(object.number_of_bytes, element.opcode_pattern.size() / 2);
        // One-value texts are held as a number and must give the same text back.
        EXPECT_EQ(object.timing(), element.timing);
        // Kinds 0 to 3 each map to one class. Any other kind must be the three-byte class, and
        // must also be 4 bytes long.
        const bool right_class = [&] {
          switch (info.instruction_kind) {
            case 0:
              return dynamic_cast<const instruction_with_1_byte_and_timing_byte*>(&object) !=
                     nullptr;
            case 1:
              return dynamic_cast<const instruction_with_2_bytes_and_timing_byte*>(&object) !=
                     nullptr;
            case 2:
              return dynamic_cast<const instruction_with_1_byte_and_timing_string*>(&object) !=
                     nullptr;
            case 3:
              return dynamic_cast<const instruction_with_2_bytes_and_timing_string*>(&object) !=
                     nullptr;
            default:
              return dynamic_cast<const instruction_with_3_bytes_and_timing_byte*>(&object) !=
                         nullptr &&
                     object.number_of_bytes == 4;
          }
        }();
        EXPECT_TRUE(right_class) << "kind " << unsigned{info.instruction_kind};
      });
  // Counts every call of the visitor, so an element that was skipped or handed out twice changes
  // this total.
  EXPECT_EQ(elements, 1115u);
}

// The directory is ordered for look-up, unlike the library's own order. For example the library
// lists LD "(BC),A" first, but here LD begins with "(&&&&),A" because '&' sorts before '('.
TEST(InstructionLoader, SortsGroupsByMnemonicAndEntriesByOperandPattern) {
  const auto& groups = instruction_table::shared_directory().groups;
  std::vector<std::vector<std::string>> names(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const auto& entry : groups[g]) {
      names[g].push_back(entry.mnemonic);
      const auto patterns = patterns_of(entry);
      // greater_equal finds the first neighbour that is not smaller than the one after it. Finding
      // none proves the list is strictly ascending, and so also free of duplicates.
      EXPECT_TRUE(std::adjacent_find(patterns.begin(), patterns.end(), std::greater_equal<>()) ==
                  patterns.end())
          << entry.mnemonic << " is not strictly sorted by operand pattern";
    }
    EXPECT_TRUE(std::adjacent_find(names[g].begin(), names[g].end(), std::greater_equal<>()) ==
                names[g].end())
        << "group " << g << " is not strictly sorted";
  }
  // Asserted, not merely expected, because the lines below read the first five names and the last
  // name of each group.
  ASSERT_EQ(names[0].size(), 20u);
  ASSERT_EQ(names[1].size(), 38u);
  EXPECT_EQ(std::vector<std::string>(names[0].begin(), names[0].begin() + 5),
            (std::vector<std::string>{"ADC", "ADD", "AND", "CALL", "CP"}));
  EXPECT_EQ(names[0].back(), "SUB");
  EXPECT_EQ(std::vector<std::string>(names[1].begin(), names[1].begin() + 5),
            (std::vector<std::string>{"BIT", "CPD", "CPDR", "CPI", "CPIR"}));
  EXPECT_EQ(names[1].back(), "XOR");
  EXPECT_EQ(names[2], (std::vector<std::string>{"CCF", "EXX", "IM", "RETN", "RLD", "RRD", "RST",
                                                "SBC", "SCF", "SL1"}));

  // The 496 LD patterns match the number built up row by row in the library tests. Byte order puts
  // "(&&&&),A" before "(&&&&),BC" and both before any pattern that starts with a letter.
  const auto ld = patterns_of(entry_of("LD"));
  ASSERT_EQ(ld.size(), 496u);
  EXPECT_EQ(ld[0], "(&&&&),A");
  EXPECT_EQ(ld[1], "(&&&&),BC");
  // "&&&&" comes first because '&' (0x26) sorts below '(' (0x28), and both sort below the letters.
  EXPECT_EQ(patterns_of(entry_of("JP")),
            (std::vector<std::string>{"&&&&", "(HL)", "(IX)", "(IY)", "C,&&&&", "HL", "IX", "IY",
                                      "M,&&&&", "NC,&&&&", "NZ,&&&&", "P,&&&&", "PE,&&&&",
                                      "PO,&&&&", "Z,&&&&"}));
  // The empty pattern, used by the plain RET, sorts before every other pattern.
  EXPECT_EQ(patterns_of(entry_of("RET")).front(), "");
  const auto in = patterns_of(entry_of("IN"));
  EXPECT_EQ(std::vector<std::string>(in.begin(), in.begin() + 3),
            (std::vector<std::string>{"(C)", "A,(&&)", "A,(C)"}));
}

// The classes on their own, built from single elements.
struct class_case {
  // Selects the class that build constructs, using the same numbering as the library's instruction
  // kinds.
  unsigned kind;
  const char* operands;
  const char* opcodes;
  const char* timing;  // the text, or the decimal timing byte
  // The expected length, which the class works out from the opcode pattern.
  unsigned number_of_bytes;
  unsigned first_byte;
  // Set only for the classes that have a second fixed byte; the test checks that the class has the
  // member exactly when this is set.
  std::optional<unsigned> second_byte;
  // Set only for the three-byte class, where it is the byte that follows the displacement
  // placeholder.
  std::optional<unsigned> byte_after_displacement;
};

// Builds one object of the case's class straight from its three texts, without the library or the
// directory.
std::unique_ptr<const instruction_class_base> build(const class_case& c) {
  // Parsed for every case, even for the kinds that keep the text and ignore it. stoul reads only
  // the leading number, so "12 if condition is met,7 if condition not met" gives 12, and " 5 if
  // ..." gives 5 once the leading space is skipped.
  const auto timing_byte = static_cast<std::uint8_t>(std::stoul(c.timing));
  switch (c.kind) {
    case 0:
      return std::make_unique<instruction_with_1_byte_and_timing_byte>(c.operands, c.opcodes,
                                                                       timing_byte);
    case 1:
      return std::make_unique<instruction_with_2_bytes_and_timing_byte>(c.operands, c.opcodes,
                                                                        timing_byte);
    case 2:
      return std::make_unique<instruction_with_1_byte_and_timing_string>(c.operands, c.opcodes,
                                                                         c.timing);
    case 3:
      return std::make_unique<instruction_with_2_bytes_and_timing_string>(c.operands, c.opcodes,
                                                                          c.timing);
    default:
      return std::make_unique<instruction_with_3_bytes_and_timing_byte>(c.operands, c.opcodes,
                                                                        timing_byte);
  }
}

// The placeholder characters give the expected values. "C3&&&&" is 3 bytes, with a second byte of
// 0x00 because the word placeholder is not a fixed byte. "DDCB%%46" gives 0x46 as the byte after
// the displacement.
TEST(InstructionClasses, DeriveLengthFixedBytesAndTimingFromTheElement) {
  const std::vector<class_case> cases{
      {0, "A,(HL)", "8E", "7", 1, 0x8E, {}, {}},
      {0, "A,&&", "CE&&", "7", 2, 0xCE, {}, {}},
      {0, "", "00", "4", 1, 0x00, {}, {}},
      {1, "A,(IX%%)", "DD8E%%", "19", 3, 0xDD, 0x8E, {}},
      {1, "&&&&", "C3&&&&", "10", 3, 0xC3, 0x00, {}},
      {1, "(IX%%),&&", "DD36%%&&", "19", 4, 0xDD, 0x36, {}},
      {2, "NZ,^^", "20^^", "12 if condition is met,7 if condition not met", 2, 0x20, {}, {}},
      {2, "PO", "E0", " 5 if condition is not met,11 if condition is met", 1, 0xE0, {}, {}},
      {3, "NZ,&&&&", "C4&&&&", "10 if condition not met,17 if condition is met", 3, 0xC4, 0x00, {}},
      {3, "", "EDB0", "21 if BC!=0,16 if BC=0", 2, 0xED, 0xB0, {}},
      {4, "0,(IX%%)", "DDCB%%46", "20", 4, 0xDD, 0xCB, 0x46},
      {4, "A,SET7(IY%%)", "FDCB%%FF", "23", 4, 0xFD, 0xCB, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operands) + " " + c.opcodes);
    const auto object = build(c);
    EXPECT_EQ(text(object->operands()), c.operands);
    EXPECT_EQ(object->opcode_pattern, c.opcodes);
    EXPECT_EQ(object->number_of_bytes, c.number_of_bytes);
    EXPECT_EQ(object->first_byte, c.first_byte);
    // The timing comes back as the exact text that was given, including the leading space of the
    // RET text. For byte kinds the text is rebuilt from the stored number.
    EXPECT_EQ(object->timing(), c.timing);
    // Kind 4 cases also expect a second byte, so the three-byte class must derive from the
    // two-byte base as well as kinds 1 and 3.
    const auto* two = dynamic_cast<const instruction_with_2_bytes_base*>(object.get());
    EXPECT_EQ(two != nullptr, c.second_byte.has_value());
    if (two != nullptr && c.second_byte) {
      EXPECT_EQ(two->second_byte, *c.second_byte);
    }
    const auto* three = dynamic_cast<const instruction_with_3_bytes_and_timing_byte*>(object.get());
    EXPECT_EQ(three != nullptr, c.byte_after_displacement.has_value());
    if (three != nullptr && c.byte_after_displacement) {
      EXPECT_EQ(three->byte_after_displacement, *c.byte_after_displacement);
    }
  }
}

// The match is exact and case-sensitive: lower case, a trailing space, a prefix ("L"), a longer
// word ("LDX") and the unknown "SLL" all find nothing, while "SL1" is found.
TEST(InstructionDirectory, FindsAMnemonicByItsExactCharactersInItsGroup) {
  struct mnemonic_case {
    std::string characters;
    std::optional<std::size_t> group;
  };
  const std::vector<mnemonic_case> cases{
      {"LD", 0},  {"SUB", 0},  {"XOR", 1}, {"BIT", 1}, {"SBC", 2},  {"SL1", 2},
      {"ld", {}}, {"LD ", {}}, {"", {}},   {"L", {}},  {"LDX", {}}, {"SLL", {}},
  };
  const auto& directory = instruction_table::shared_directory();
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.characters + '"');
    // The mnemonic is a piece of a longer source line, as the line assembler passes it.
    const vecofchar line_text = [&] {
      // Writing the mnemonic in front of "A,B" makes the searched range end in the middle of a
      // buffer, so the look-up has to respect the range end rather than the end of the buffer.
      std::string line = c.characters + "A,B";
      return vecofchar(line.begin(), line.end());
    }();
    // The range covers only the mnemonic characters: for "LD" it is the first 2 of the 5
    // characters "LDA,B".
    const auto range = directory.find_mnemonic(pair_of_vecofchar_cstiter{
        line_text.cbegin(), line_text.cbegin() + static_cast<std::ptrdiff_t>(c.characters.size())});
    if (!c.group) {
      EXPECT_EQ(range.first, range.second);
      continue;
    }
    // A mnemonic that is found must give a range of exactly one entry.
    ASSERT_EQ(range.second - range.first, 1);
    EXPECT_EQ(range.first->mnemonic, c.characters);
    const auto& group = directory.groups[*c.group];
    // The entry must lie in the expected group, compared by iterator position within that group.
    EXPECT_TRUE(range.first >= group.cbegin() && range.first < group.cend());
  }
  EXPECT_EQ(instruction_directory{}.entry("LD"), nullptr) << "an unloaded directory finds nothing";
}

// The look-up index keeps each text as two words: texts of every length up to the longest that
// differ in one byte, or only in length, must stay apart, and longer texts are simply absent.
TEST(ShortTextIndex, TextsDifferingInOneByteOrInLengthStayApart) {
  std::vector<std::string> texts{""};
  for (auto& text : test_support::texts_one_byte_apart(short_text_index<int>::longest))
    texts.push_back(std::move(text));
  short_text_index<int> index;
  // Sized before any insert, for the number of texts about to go in.
  index.size_for(texts.size());
  // Each text's value is its position in the list, so a look-up that lands on a neighbouring text
  // returns a different number.
  for (std::size_t i = 0; i < texts.size(); ++i) index.insert(texts[i], static_cast<int>(i));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int* found = index.find(texts[i]);
    ASSERT_NE(found, nullptr) << texts[i];
    EXPECT_EQ(*found, static_cast<int>(i)) << texts[i];
  }
  // Texts that were never inserted, some close to inserted ones; the 17-character one is also
  // longer than any text the index accepts.
  const std::string absent[] = {"C", "AAC", "AAAAAAAABB", std::string(17, 'A')};
  for (const auto& text : absent) EXPECT_EQ(index.find(text), nullptr) << text;

  // Sized for 4 entries and holding none, so the throw below comes from the text's length, not
  // from a full index.
  short_text_index<int> roomy;
  roomy.size_for(4);
  EXPECT_THROW(roomy.insert(std::string(17, 'A'), 0), std::logic_error);
}

// Operand look-up matches the stored pattern text exactly, not source text. Register halves are
// written with lower-case h and l, and some patterns are aliases for the same code: "HL" and
// "(HL)" both give E9.
TEST(InstructionDirectory, FindsOperandsOnlyByTheExactPattern) {
  struct operand_case {
    std::string mnemonic;
    std::string pattern;
    std::optional<std::string> opcodes;
  };
  const std::vector<operand_case> cases{
      {"ADC", "A,(IX%%)", "DD8E%%"},
      {"ADC", "A,(IX+5)", {}},  // source text, not a pattern
      {"ADC", "A,IXH", {}},     // halves are spelled with lower-case h and l
      {"ADC", "A,IXh", "DD8C"},
      {"RET", "", "C9"},
      {"LD", "", {}},
      {"LD", "A,IXh", "DD7C"},
      {"LD", "IXh,A", {}},
      {"LD", "IXh,IXh", {}},
      {"LD", "B,RES0(IX%%)", "DDCB%%80"},
      {"LD", "B,SET0(IX%%)", "DDCB%%C0"},
      {"JP", "HL", "E9"},
      {"JP", "(HL)", "E9"},
      {"JP", "IX", "DDE9"},
      {"JP", "(IX)", "DDE9"},
      {"EX", "DE,HL", "EB"},
      {"EX", "HL,DE", {}},
      {"IN", "(C)", "ED70"},
      {"IN", "F,(C)", {}},
      {"OUT", "(C),0", "ED71"},
      {"OUT", "(C),&&", {}},
      {"SBC", "A,(IX%%)", "DD9E%%"},
      {"SRL", "(HL)", "CB3E"},
      {"RST", "#38", "FF"},
      {"RST", "38", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mnemonic + " \"" + c.pattern + '"');
    const directory_type& entry = entry_of(c.mnemonic);
    // The same pattern is searched twice: once as its own vector and once as a range inside a
    // longer line.
    const vecofchar pattern(c.pattern.begin(), c.pattern.end());
    // The tab before the pattern and the comment after it make the range a slice of a longer
    // buffer, so a look-up that read past either end would differ from the look-up by vector.
    const std::string line = "\t" + c.pattern + " ;comment";
    const vecofchar line_text(line.begin(), line.end());
    const pair_of_vecofchar_cstiter inside_line{
        line_text.cbegin() + 1,
        line_text.cbegin() + 1 + static_cast<std::ptrdiff_t>(c.pattern.size())};
    const auto by_vector = entry.find_operands(pattern);
    const auto by_range = entry.find_operands(inside_line);
    EXPECT_EQ(by_vector, by_range);
    // has_operands and find_form must agree with the range look-up on whether the pattern exists.
    EXPECT_EQ(entry.has_operands(pattern), c.opcodes.has_value());
    EXPECT_EQ(entry.find_form(c.pattern) != nullptr, c.opcodes.has_value());
    if (!c.opcodes) {
      EXPECT_EQ(by_vector.first, by_vector.second);
      continue;
    }
    ASSERT_EQ(by_vector.second - by_vector.first, 1);
    EXPECT_EQ((*by_vector.first)->opcode_pattern, *c.opcodes);
    // The found object's operand text must reproduce the searched pattern character for character.
    EXPECT_EQ(text(instruction_table::operands(by_vector.first)), c.pattern);
  }
}

// The free accessors read the fields of the object that a look-up found. first_two_bytes joins the
// first and second bytes, first byte high: "DD36%%&&" gives 0xDD36, and CALL "&&&&" gives 0xCD00
// because the placeholder counts as zero.
TEST(InstructionDirectory, AccessorsReadTheFoundObject) {
  struct accessor_case {
    std::string mnemonic;
    std::string pattern;
    unsigned number_of_bytes;
    unsigned first_byte;
    std::optional<unsigned> first_two_bytes;
    std::optional<unsigned> byte_after_displacement;
    std::string timing;
  };
  const std::vector<accessor_case> cases{
      {"LD", "(IX%%),&&", 4, 0xDD, 0xDD36, {}, "19"},
      {"BIT", "7,(IY%%)", 4, 0xFD, 0xFDCB, 0x7E, "20"},
      {"CALL", "&&&&", 3, 0xCD, 0xCD00, {}, "17"},
      {"CALL", "Z,&&&&", 3, 0xCC, 0xCC00, {}, "10 if condition not met,17 if condition is met"},
      {"LDIR", "", 2, 0xED, 0xEDB0, {}, "21 if BC!=0,16 if BC=0"},
      {"NOP", "", 1, 0x00, {}, {}, "4"},
      {"RET", "PO", 1, 0xE0, {}, {}, " 5 if condition is not met,11 if condition is met"},
      {"LD", "E,SET3(IY%%)", 4, 0xFD, 0xFDCB, 0xDB, "23"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mnemonic + " \"" + c.pattern + '"');
    const auto found = entry_of(c.mnemonic).find_operands(std::string_view(c.pattern));
    ASSERT_EQ(found.second - found.first, 1);
    const auto position = found.first;
    EXPECT_EQ(instruction_table::number_of_bytes(position), c.number_of_bytes);
    EXPECT_EQ(instruction_table::first_byte(position), c.first_byte);
    // Checked only where the case gives a value, that is only for forms with a second fixed byte.
    if (c.first_two_bytes) {
      EXPECT_EQ(instruction_table::first_two_bytes(position), *c.first_two_bytes);
    }
    // Only the forms of the three-byte class have a byte after the displacement, such as 0x7E for
    // BIT 7,(IY%%).
    if (c.byte_after_displacement) {
      EXPECT_EQ(instruction_table::byte_after_displacement(position), *c.byte_after_displacement);
    }
    EXPECT_EQ(instruction_table::timing(position), c.timing);
  }
}

}  // namespace
