// The label table: reserved words, the label alphabet, duplicates, saved locations, listing.
// The table reports nothing itself: define_label's outcome is the value under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "resolve/Labels.h"
#include "resolve/Name_table.h"
#include "test_support.h"

namespace {

using labels_handler::label_status;
using test_support::assemble_text;
using test_support::line;

class LabelTable : public testing::Test {
 protected:
  labels_handler::label_table table;
};

TEST_F(LabelTable, ReservedWordsAndIllegalCharactersAreRefused) {
  struct {
    const char* name;
    label_status status;
  } const cases[] = {
      {"A", labels_handler::label_is_reserved_word},
      {"HL", labels_handler::label_is_reserved_word},
      {"IXh", labels_handler::label_is_reserved_word},
      {"NZ", labels_handler::label_is_reserved_word},
      {"Z", labels_handler::label_is_reserved_word},
      {"a", labels_handler::label_added},
      {"hl", labels_handler::label_added},
      {"IXH", labels_handler::label_added},
      {"ixh", labels_handler::label_added},
      {"Zed", labels_handler::label_added},
      {"A_B$[\\]^`", labels_handler::label_added},
      {"A-B", labels_handler::label_has_illegal_characters},
      {"A.B", labels_handler::label_has_illegal_characters},
      {"A@", labels_handler::label_has_illegal_characters},
      {"A\xE9", labels_handler::label_has_illegal_characters},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.define_label(c.name, 1), c.status) << c.name;
    // A refused name never enters the table.
    EXPECT_EQ(table.define_label(c.name, 1), c.status == labels_handler::label_added
                                                 ? labels_handler::label_already_in_table
                                                 : c.status)
        << c.name;
  }
  EXPECT_EQ(table.label_count(), 6u);
}

// An extended source's names: no "^"; a local label's full name is its owner's, a dot and its
// own, each part a label that begins with a letter.
TEST_F(LabelTable, ExtendedNames) {
  struct {
    const char* name;
    label_status status;
  } const cases[] = {
      {"MAIN", labels_handler::label_added},
      {"MAIN.LOOP", labels_handler::label_added},
      {"MAIN.L_1$", labels_handler::label_added},
      {"A^B", labels_handler::label_has_illegal_characters},
      {"MAIN.5X", labels_handler::label_has_illegal_characters},
      {"MAIN._Y", labels_handler::label_has_illegal_characters},
      {"MAIN.", labels_handler::label_has_illegal_characters},
      {"MAIN.A.B", labels_handler::label_has_illegal_characters},
      {"HL", labels_handler::label_is_reserved_word},
  };
  for (const auto& c : cases) EXPECT_EQ(table.define_label(c.name, 1, true), c.status) << c.name;
}

TEST_F(LabelTable, SecondDefinitionKeepsTheFirstValue) {
  EXPECT_EQ(table.define_label("LBL", 10), labels_handler::label_added);
  EXPECT_EQ(table.define_label("LBL", 20), labels_handler::label_already_in_table);
  EXPECT_EQ(table.define_label("LBL", 30), labels_handler::label_already_in_table);
  EXPECT_EQ(table.find_label("LBL"), std::optional<std::uint16_t>(10));
}

// Every definition after the first is error 4 in the final pass, the first one none.
TEST(Labels, EveryDefinitionAfterTheFirstIsReported) {
  const auto lines = test_support::final_pass_lines(
      {line("LBL", "NOP"), line("LBL", "NOP"), line("LBL", "EQU", "5")});
  EXPECT_TRUE(lines[0].errors.empty());
  EXPECT_EQ(lines[1].errors, std::vector<unsigned>{4});
  EXPECT_EQ(lines[2].errors, std::vector<unsigned>{4});
}

TEST_F(LabelTable, SavedLocations) {
  table.define_label("X", 0x8000);
  EXPECT_EQ(table.saved_location("NEVER"), 0);
  table.set_label_value("X", 5, true);
  EXPECT_EQ(table.saved_location("X"), 0x8000);
  EXPECT_EQ(table.label_value("X"), 5);
  table.save_location("X");
  EXPECT_EQ(table.saved_location("X"), 5);
  table.clear_saved_locations();
  EXPECT_EQ(table.saved_location("X"), 0);
}

// Names that differ in one byte at any position, or only in length, must stay apart.
TEST(NameTable, NamesDifferingInOneByteOrInLengthStayApart) {
  name_table<int> table;
  const std::vector<std::string> names = test_support::texts_one_byte_apart(24);
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_TRUE(table.insert(names[i], static_cast<int>(i)).second) << names[i];
  ASSERT_EQ(table.size(), names.size());
  // A name already present keeps its data and is not added again.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto [data, added] = table.insert(names[i], -1);
    EXPECT_FALSE(added) << names[i];
    EXPECT_EQ(*data, static_cast<int>(i)) << names[i];
  }
  ASSERT_EQ(table.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int* found = table.find(names[i]);
    ASSERT_NE(found, nullptr) << names[i];
    EXPECT_EQ(*found, static_cast<int>(i)) << names[i];
  }
  const std::string absent[] = {"", "C", "AAC", std::string(25, 'A'), "AAAAAAAABB"};
  for (const auto& name : absent) EXPECT_EQ(table.find(name), nullptr) << name;
}

// The sorted walk is byte order whether names differ in their first eight bytes or only after
// them (many names share their first eight bytes here), inserted in descending order.
TEST(NameTable, VisitsNamesInByteOrder) {
  std::vector<std::string> names = test_support::texts_one_byte_apart(24);
  std::sort(names.begin(), names.end(), std::greater<>());
  name_table<int> table;
  for (const auto& name : names) table.insert(name, 0);
  std::vector<std::string> visited;
  table.for_each_sorted([&](std::string_view name, int) { visited.emplace_back(name); });
  std::sort(names.begin(), names.end());
  EXPECT_EQ(visited, names);
}

TEST(LabelSection, SortedInAsciiOrderAndPaddedTo13Columns) {
  const std::string source = line("Aa", "NOP") + line("A_", "NOP") + line("AZ", "NOP") +
                             line("A1", "NOP") + line("A$", "NOP") + line("THIRTEENCHARS", "NOP");
  const auto result = assemble_text(source);
  ASSERT_EQ(result.error_count, 0u);
  const std::string listing = test_support::without_carriage_returns(result.listing);
  EXPECT_NE(listing.find("Number of errors = 0\n\nA$           :#0004\nA1           :#0003\n"
                         "AZ           :#0002\nA_           :#0001\nAa           :#0000\n"
                         "THIRTEENCHARS:#0005\n\n\nAn object file has been produced."),
            std::string::npos)
      << listing;
}

}  // namespace
