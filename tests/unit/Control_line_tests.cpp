// Control lines ("*" in column 1): listing switches, headings, cycle-counted blocks and the
// cycle count of one instruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/Listing_lines.h"
#include "test_support.h"

namespace {

using test_support::assemble_text;
using test_support::line;
using test_support::listing_body;

// One listing entry: address and code field (14 characters), cycle field (2), source text.
std::string entry(const std::string& address_and_code, const std::string& cycles,
                  const std::string& source) {
  // Pads the address and code to 14 characters, then adds a blank, the 2-character cycle field, a
  // blank and the source, so the source starts at column 18; e.g. entry("0000  00", " 4", "NOP")
  // gives "0000  00", six spaces, "  4 NOP\n". Callers pass at most 14 characters.
  return address_and_code + std::string(14 - address_and_code.size(), ' ') + " " + cycles + " " +
         source + "\n";
}

const std::string nop = line("", "NOP");
// line() ends in "\r\n"; dropping the last two characters leaves the source text as the listing
// shows it.
const std::string nop_text = nop.substr(0, nop.size() - 2);
// Every expected body here ends with this blank entry after the last source line.
const std::string empty_entry = entry("", "  ", "");

struct command_case {
  std::string text;
  std::vector<unsigned> errors;
  bool listed;  // listed like an ordinary line (the command wrote nothing of its own)
};

// Each case compares the error codes in order, and checks whether the listing ends with the
// command echoed as an ordinary entry with an empty cycle field.
TEST(ControlLines, ErrorsOfCommands) {
  const std::vector<command_case> cases = {
      {"*", {3}, true},         {"*X", {3}, true},      {"*A", {3}, true},
      {"*A ", {3}, true},       {"*AX", {3}, true},     {"*a+", {3, 14}, true},
      {"*AX Y", {3, 14}, true}, {"*HX", {3}, true},     {"*H", {}, true},
      {"*T+X", {14}, false},    {"*T+;c", {14}, false}, {"*T+ ;c", {}, false},
      {"*T+   ", {}, false},    {"*EX", {14}, false},   {"*E ; c", {}, false},
  };
  for (const command_case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = assemble_text(c.text);
    std::vector<unsigned> codes;
    for (const auto& [number, code] : result.summary.errors) codes.push_back(code);
    EXPECT_EQ(codes, c.errors);
    EXPECT_EQ(listing_body(result.listing).ends_with(entry("", "  ", c.text)), c.listed);
  }
}

TEST(ControlLines, CommandsWriteTheirTexts) {
  const auto result =
      assemble_text("*A+\r\n*A-\r\n*C+\r\n" + nop + "*C-\r\n*E\r\n*H Title here\r\n*H\r\n");
  // The block holding one NOP totals 4 cycles. "*H Title here" writes blank lines around its
  // title, while a bare "*H" is listed as an ordinary line.
  EXPECT_EQ(listing_body(result.listing),
            "Amstard timing on.\n"
            "Amstard timing off.\n"
            "Start of cycle counted block.\n" +
                entry("0000  00", "  ", nop_text) +
                "4 clock cycles in block; counting the first value when there are two.\n"
                "\n\n\n\n\n"
                "\nTitle here\n\n" +
                entry("", "  ", "*H") + empty_entry);
  // Only six of the seven control lines count as commands; the bare "*H" does not.
  EXPECT_EQ(result.summary.figure("commands"), "6");
  EXPECT_EQ(result.error_count, 0u);
}

// The address format changes from the line after the command; a second *D+ changes nothing.
TEST(ControlLines, DecimalAddresses) {
  const auto result = assemble_text(nop + "*D+\r\n" + nop + "*D+\r\n" + nop + "*D-\r\n" + nop);
  // Under *D+ the addresses are printed without leading zeros in a 6-character field, e.g. "2
  // 00". After *D- the hex form comes back at 0003, so the counter itself kept running.
  EXPECT_EQ(listing_body(result.listing), entry("0000  00", "  ", nop_text) +
                                              entry("1     00", "  ", nop_text) +
                                              entry("2     00", "  ", nop_text) +
                                              entry("0003  00", "  ", nop_text) + empty_entry);
}

// Both counts of a two-value timing are shown, raised to multiples of 4 under Amstrad timing.
TEST(ControlLines, TimingColumn) {
  const std::string jump = line("", "JR", "NZ,$");
  const std::string jump_text = jump.substr(0, jump.size() - 2);
  // A two-value timing is too wide for the cycle field, so the source text goes on a line of its
  // own, indented 18 spaces to the source column.
  const std::string continuation = std::string(18, ' ') + jump_text + "\n";
  // *T+ fills the cycle column (" 4" for NOP). After *A+ the 7 of JR becomes 8 while 12 stays, and
  // *T- empties the column again.
  const auto result = assemble_text("*T+\r\n" + nop + jump + "*A+\r\n" + jump + "*T-\r\n" + nop);
  EXPECT_EQ(listing_body(result.listing),
            entry("0000  00", " 4", nop_text) +
                "0001  20FE     12 if condition is met,7 if condition not met\n" + continuation +
                "Amstard timing on.\n" +
                "0003  20FE     12 if condition is met,8 if condition not met\n" + continuation +
                entry("0005  00", "  ", nop_text) + empty_entry);
}

// A block counts the first value of a two-value timing (DJNZ: 13, not 8).
TEST(ControlLines, BlockTotals) {
  const std::string block = "*C+\r\n" + line("", "DJNZ", "$") + line("", "LD", "A,5") + "*C-\r\n";
  // DJNZ counts 13 and LD A,5 counts 7, giving 20; under Amstrad timing they become 16 and 8,
  // giving 24.
  EXPECT_NE(assemble_text(block).listing.find("\r\n20 clock cycles in block;"), std::string::npos);
  EXPECT_NE(assemble_text("*A+\r\n" + block).listing.find("\r\n24 clock cycles in block;"),
            std::string::npos);
  // A *C- with no block open prints 0; the two NOPs give 8; the last *C- follows a closed block
  // and prints 0 again.
  const auto two = assemble_text("*C-\r\n*C+\r\n" + nop + nop + "*C-\r\n" + nop + "*C-\r\n");
  const std::string body = listing_body(two.listing);
  EXPECT_TRUE(body.starts_with("0 clock cycles in block;"));
  EXPECT_NE(body.find("\n8 clock cycles in block;"), std::string::npos);
  EXPECT_NE(body.find(nop_text + "\n0 clock cycles in block;"), std::string::npos);
}

TEST(ControlLines, BlockTotalAbove65535IsPrintedInFull) {
  std::string source = "*C+\r\n";
  // 3000 lines of 23 cycles each give 69000, which does not fit in 16 bits.
  for (int i = 0; i < 3000; ++i) source += line("", "EX", "(SP),IX");
  const auto result = assemble_text(source + "*C-\r\n");
  EXPECT_NE(result.listing.find("\r\n69000 clock cycles in block;"), std::string::npos);
}

TEST(CycleCount, LeadingNumberRaisedUnderAmstradTiming) {
  struct count_case {
    const char* timing;
    unsigned plain;
    unsigned amstrad;
  };
  // Amstrad timing rounds the first number up to a multiple of 4, and 0 becomes 4. A leading blank
  // is skipped, and only the number before the comma counts.
  const std::vector<count_case> cases = {
      {"0", 0, 4},
      {"4", 4, 4},
      {"5", 5, 8},
      {"19", 19, 20},
      {"23", 23, 24},
      {"13 if B!=0,8 if B=0", 13, 16},
      {" 5 if condition is not met,11 if condition is met", 5, 8},
  };
  for (const count_case& c : cases) {
    SCOPED_TRACE(c.timing);
    EXPECT_EQ(listing_lines::cycle_count(c.timing, false), c.plain);
    EXPECT_EQ(listing_lines::cycle_count(c.timing, true), c.amstrad);
  }
}

}  // namespace
