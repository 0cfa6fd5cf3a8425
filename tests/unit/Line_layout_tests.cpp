// The fixed-column layout of a source line: which column holds what, and the error each
// misplaced character raises in the final pass.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using test_support::assemble_text;

// A line with each text starting in its column, blanks in between.
std::string columns(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
  // Each field starts at its 1-based column because the text is first padded with blanks to column
  // - 1 characters: {{1, "AB"}, {4, "CD"}} gives "AB CD". Columns must ascend and each field must
  // end before the next column starts, or resize cuts off the earlier text.
  std::string text;
  for (const auto& [column, field] : fields) {
    text.resize(column - 1, ' ');
    text += field;
  }
  return text;
}

// What the final pass produced for one source line: its listed code field and the error codes
// reported for it.
struct listed_line {
  std::string code;  // the code field without trailing blanks; "" when the line has none
  std::vector<unsigned> errors;
};

// Assembles the lines and returns what the final pass listed and reported for line `number`.
listed_line assemble_and_find(const std::vector<std::string>& lines, std::size_t number) {
  // Every line is ended with CR LF, as the reader splits sources.
  std::string source;
  for (const std::string& text : lines) source += text + "\r\n";
  const auto result = assemble_text(source);
  listed_line found;
  // The summary holds (line, code) pairs, so this keeps the codes for line `number` in the order
  // they were reported.
  for (const auto& [line, code] : result.summary.errors)
    if (line == number) found.errors.push_back(code);
  std::istringstream body(test_support::listing_body(result.listing));
  // `entry` counts the listing lines matched to source lines so far, so lines[entry] is always the
  // next source line still to be found. Listing lines that match none, such as headings, are
  // skipped.
  std::size_t entry = 0;
  for (std::string listed; std::getline(body, listed);) {
    // The source text is listed from column 19 (index 18). The size check keeps substr from
    // throwing, and a line of exactly 18 characters matches an empty source line.
    const bool is_entry = listed.size() >= 18 && listed.substr(18) == lines[entry];
    if (!is_entry) continue;
    if (++entry == number) {
      // The code field is columns 7 to 14. Trailing blanks are removed, so "C9      " becomes
      // "C9". When all 8 are blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and the
      // whole field is erased, leaving "".
      found.code = listed.substr(6, 8);
      found.code.erase(found.code.find_last_not_of(' ') + 1);
      break;
    }
  }
  return found;
}

// One line to assemble, with its expected code field in hex and its expected error codes in the
// order the final pass reports them.
struct layout_case {
  const char* what;
  std::string text;
  const char* code;
  std::vector<unsigned> errors;
};

TEST(LineLayout, ColumnsAndErrorsOfOneLine) {
  const std::vector<layout_case> cases = {
      {"empty line", "", "", {}},
      {"comment in column 1", ";LD A,B", "", {}},
      {"comment after blanks in the label field", columns({{7, "; note"}}), "", {}},
      {"label alone", "LOOP", "", {}},
      {"13-character label", columns({{1, "ABCDEFGHIJKLM"}, {15, "NOP"}}), "00", {}},
      {"14-character label", columns({{1, "ABCDEFGHIJKLMN"}, {15, "NOP"}}), "00", {5}},
      {"non-blank column 14, mnemonic in 15", columns({{14, "X"}, {15, "NOP"}}), "00", {5}},
      {"columns 14 and 19 non-blank: one error",
       columns({{14, "X"}, {15, "NOP"}, {19, "Y"}}),
       "00",
       {5}},
      {"non-blank column 14, word in 16", columns({{14, "X"}, {16, "NOP"}}), "", {5, 23}},
      {"non-blank column 14, then a comment", columns({{14, "X"}, {16, ";"}}), "", {5}},
      {"semicolon in column 14 after a 13-character label", "ABCDEFGHIJKLM;", "", {5}},
      {"semicolon in column 14 after blanks", columns({{1, "AB"}, {14, ";x"}}), "", {}},
      {"second word in the label field", columns({{1, "AB"}, {4, "CD"}, {15, "NOP"}}), "00", {5}},
      {"comment after the label", columns({{1, "AB"}, {4, ";"}}), "", {}},
      {"label not beginning at column 1", columns({{3, "AB"}, {15, "NOP"}}), "00", {15}},
      {"label beginning with a digit", columns({{1, "1AB"}, {15, "NOP"}}), "00", {5}},
      {"digit label then a second word: one error", columns({{1, "1AB"}, {5, "CD"}}), "", {5}},
      {"word in column 16", columns({{16, "NOP"}}), "", {23}},
      {"word in column 17", columns({{17, "NOP"}}), "", {23}},
      {"word in column 18 runs into the operand", columns({{18, "NOP"}}), "", {23, 5}},
      {"operand without mnemonic", columns({{20, "5"}}), "", {5}},
      {"NOP alone", columns({{15, "NOP"}}), "00", {}},
      {"NOP with an operand", columns({{15, "NOP"}, {20, "A"}}), "00", {17}},
      {"semicolon right after a four-letter mnemonic", columns({{15, "HALT;"}}), "76", {5}},
      {"character in column 19", columns({{15, "NOP"}, {19, "X"}}), "00", {5}},
      {"comment in column 19", columns({{15, "NOP"}, {19, ";"}}), "00", {}},
      {"RET alone", columns({{15, "RET"}}), "C9", {}},
      {"RET and a comment in column 20", columns({{15, "RET"}, {20, "; back"}}), "C9", {}},
      {"RET and a comment after column 20", columns({{15, "RET"}, {22, "; back"}}), "C9", {}},
      {"RET NZ", columns({{15, "RET"}, {20, "NZ"}}), "C0", {}},
      {"RET with a wrong condition", columns({{15, "RET"}, {20, "NQ"}}), "", {17}},
      {"mnemonic that needs operands, alone", columns({{15, "LD"}}), "", {17}},
      {"mnemonic that needs operands, comment", columns({{15, "LD"}, {20, ";"}}), "", {17}},
      {"directive that needs an operand, alone", columns({{15, "ORG"}}), "", {16}},
      {"comment after the operand", columns({{15, "LD"}, {20, "A,B"}, {25, "; copy"}}), "78", {}},
      {"comment after the operand without ;",
       columns({{15, "LD"}, {20, "A,B"}, {24, "X"}}),
       "78",
       {2}},
      {"comment after a blank column 20 without ;", columns({{15, "NOP"}, {24, "X"}}), "00", {2}},
      {"lower-case mnemonic", columns({{15, "nop"}}), "", {20}},
      {"lower-case mnemonic with an operand", columns({{15, "ld"}, {20, "a,b"}}), "", {20, 5}},
      {"unknown word", columns({{15, "FOO"}, {20, ";"}}), "", {20}},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.what);
    const listed_line found = assemble_and_find({c.text}, 1);
    EXPECT_EQ(found.code, c.code);
    EXPECT_EQ(found.errors, c.errors);
  }
}

// A label takes the location counter of its line, whatever else the line holds.
TEST(LineLayout, LabelsTakeTheLocationOfTheirLine) {
  const auto result = assemble_text(columns({{15, "NOP"}}) + "\r\n" + "ABCDEFGHIJKLM\r\n" +
                                    columns({{1, "L2"}, {15, "LD"}, {20, "A,B"}}) + "\r\n" +
                                    columns({{1, "L3"}, {15, "ld"}}));
  // The label section pads each name to 13 columns, then writes ":#" and the value as four hex
  // digits.
  EXPECT_NE(result.listing.find("ABCDEFGHIJKLM:#0001\r\n"), std::string::npos);
  EXPECT_NE(result.listing.find("L2           :#0001\r\n"), std::string::npos);
  EXPECT_NE(result.listing.find("L3           :#0002\r\n"), std::string::npos);
}

// A word out of its column assembles nothing in any pass, so later addresses stay in step.
TEST(LineLayout, MisplacedWordsDoNotMoveTheLocationCounter) {
  const listed_line found = assemble_and_find({columns({{16, "NOP"}}), columns({{15, "nop"}}),
                                               columns({{1, "HERE"}, {15, "JP"}, {20, "HERE"}})},
                                              3);
  EXPECT_EQ(found.code, "C30000");
  EXPECT_TRUE(found.errors.empty());
}

}  // namespace
