// Directives: ORG moves the location counter, EQU gives a label a value that may depend on
// later lines, DEFB/DEFW write one item, BYTE/WORD reserve one zero item.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::assemble_text;
using test_support::line;

// The listed address and code of the entry whose source text is `text` (the last such entry),
// e.g. "8011  00"; "" when there is none.
std::string entry(const test_support::assembly_result& result, const std::string& text) {
  const std::string source = text.substr(0, text.size() - 2);
  std::istringstream body(test_support::listing_body(result.listing));
  std::string found;
  for (std::string listed; std::getline(body, listed);) {
    if (listed.size() < 18 || listed.substr(18) != source) continue;
    found = listed.substr(0, 14);
    found.erase(found.find_last_not_of(' ') + 1);
  }
  return found;
}

std::vector<unsigned> errors_of(const test_support::assembly_result& result) {
  std::vector<unsigned> codes;
  for (const auto& [number, code] : result.summary.errors) codes.push_back(code);
  return codes;
}

std::string label_line(const std::string& name, const std::string& value) {
  return name + std::string(13 - name.size(), ' ') + ":#" + value + "\r\n";
}

struct directive_case {
  std::string text;
  const char* listed;  // address and code, "" for a line without code
  std::vector<unsigned> errors;
};

TEST(Directives, OneLineEach) {
  const std::string comment_in_20 = "; none";
  const std::vector<directive_case> cases = {
      {line("", "DEFB"), "0000  00", {16}},
      {line("", "DEFB", comment_in_20), "", {16}},
      {line("", "DEFW"), "0000  0000", {16}},
      {line("", "BYTE"), "0000  00", {}},
      {line("", "BYTE", comment_in_20), "0000  00", {}},
      {line("", "BYTE", "5"), "0000  00", {16}},
      {line("", "WORD"), "0000  0000", {}},
      {line("", "WORD", "5"), "0000  0000", {16}},
      {line("", "DEFB", "-1"), "0000  FF", {}},
      {line("", "DEFB", "-128"), "0000  80", {}},
      {line("", "DEFB", "256"), "0000  00", {10}},
      {line("", "DEFB", "-129"), "0000  00", {10}},
      {line("", "DEFB", "12A"), "", {21, 16}},
      {line("", "DEFW", "#1200"), "0000  0012", {}},
      {line("", "DEFW", "#1234"), "0000  3412", {}},
      {line("", "DEFW", "-32768"), "0000  0080", {}},
      {line("", "DEFW", "65536"), "0000  0000", {11}},
      {line("", "DEFW", "-32769"), "0000  0000", {11}},
      {line("", "ORG"), "", {16}},
      {line("", "ORG", comment_in_20), "", {16}},
      {line("", "ORG", "#10000"), "", {8}},
      {line("", "ORG", "-1"), "", {8}},
      {line("", "EQU", "5"), "", {13}},
      {line("X", "EQU", "65536"), "", {11}},
      {line("X", "EQU"), "", {16}},
  };
  for (const directive_case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = assemble_text(c.text);
    EXPECT_EQ(entry(result, c.text), c.listed);
    EXPECT_EQ(errors_of(result), c.errors);
  }
}

// Every pass counts the zero items of DEFB and DEFW without operand alike, so a label after
// them has the address the final pass gives its line.
TEST(Directives, ZeroItemsKeepThePassesInStep) {
  const std::string jump = line("", "JP", "HERE");
  const auto result = assemble_text(line("", "DEFB") + line("", "DEFW") + line("", "DEFB", "; x") +
                                    line("", "WORD") + line("HERE", "NOP") + jump);
  EXPECT_EQ(entry(result, jump), "0006  C30500");
}

TEST(Directives, OrgMovesTheLocationCounterAndStartsARecord) {
  const std::string first = line("", "NOP", "", "; first");
  const std::string second = line("", "NOP", "", "; second");
  const auto result =
      assemble_text(line("", "ORG", "#8000") + first + line("", "ORG", "$+16") + second);
  EXPECT_EQ(entry(result, first), "8000  00");
  EXPECT_EQ(entry(result, second), "8011  00");
  EXPECT_EQ(result.object, ":01800000007F\r\n:01801100006E\r\n:00000001FF\r\n");
}

// A refused ORG leaves the location counter where it was, in every pass.
TEST(Directives, RefusedOrgIsNotApplied) {
  const std::string after_range = line("", "NOP", "", "; after range");
  const std::string after_label = line("", "NOP", "", "; after label");
  const std::string bad_label = line("", "ORG", "HERE+12A");
  const auto result =
      assemble_text(line("", "ORG", "#100") + line("HERE", "NOP") + line("", "ORG", "#10000") +
                    after_range + line("", "ORG", "HERE") + after_label + bad_label);
  EXPECT_EQ(entry(result, after_range), "0101  00");
  EXPECT_EQ(entry(result, after_label), "0102  00");
  const std::vector<std::pair<std::uint32_t, unsigned>> expected = {
      {3, 8}, {5, 30}, {7, 21}, {7, 30}};
  EXPECT_EQ(result.summary.errors, expected);
}

// EQU lines refer to labels further down, EQU labels among them; the final pass sees the
// settled values.
TEST(Directives, EquForwardReferencesSettleBeforeTheFinalPass) {
  const std::string load = line("", "LD", "HL,FIRST");
  const std::string word = line("", "DEFW", "SECOND");
  const auto result =
      assemble_text(line("", "ORG", "#4000") + line("FIRST", "EQU", "SECOND+1") + load +
                    line("SECOND", "EQU", "THIRD+2") + word + line("THIRD", "NOP"));
  EXPECT_EQ(entry(result, load), "4000  210840");
  EXPECT_EQ(entry(result, word), "4003  0740");
  EXPECT_NE(result.listing.find(label_line("FIRST", "4008") + label_line("SECOND", "4007") +
                                label_line("THIRD", "4005")),
            std::string::npos);
  EXPECT_EQ(result.error_count, 0u);
  EXPECT_EQ(result.summary.figure("directives"), "4");
}

// "$" in an EQU is the address of the EQU's own line, also when the value settles only in a
// later sweep.
TEST(Directives, EquValuesFromSignsAndLocation) {
  const auto result = assemble_text(line("", "ORG", "#100") + line("MINUS", "EQU", "-1") +
                                    line("HERE", "EQU", "$") + line("", "NOP") +
                                    line("LATE", "EQU", "$+LATER") + line("LATER", "EQU", "5"));
  EXPECT_NE(result.listing.find(label_line("HERE", "0100") + label_line("LATE", "0106") +
                                label_line("LATER", "0005") + label_line("MINUS", "FFFF")),
            std::string::npos);
  EXPECT_EQ(result.error_count, 0u);
}

}  // namespace
