// Machine timings: the generated table of the CPC's measured costs against the instruction
// library, and the timing texts the listing is given under each option.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "instructions/Instruction_table.h"
#include "listing/Machine_timing.h"
#include "system/Instruction_library.h"

namespace {

// Rounds a T-state count up to a whole number of 4-state units, never below 4: 5 gives 8, 11 gives
// 12, 4 stays 4.
unsigned rounded_up(unsigned count) {
  return count <= 4 ? 4 : (count + 3) / 4 * 4;
}

// Walks the library's forms in order beside the CPC table; each form's table entry must name the
// same form, and its NOP counts, times 4, must cover the library's rounded timings.
TEST(CpcNopTimings, OneEntryPerLibraryFormInOrderNeverBelowRounding) {
  std::size_t index = 0;
  instruction_table::for_each_library_element(
      instruction_table::library_locations::standard(), [&](const auto& info) {
        // A failed ASSERT here leaves only this element's lambda call, but it stops the table from
        // being read past its end.
        ASSERT_LT(index, cpc_form_count);
        const cpc_nop_timing& cpc = cpc_nop_timings[index++];
        const auto& element = *info.element;
        SCOPED_TRACE(info.mnemonic + " " + element.operand_pattern);
        EXPECT_EQ(cpc.mnemonic, info.mnemonic);
        EXPECT_EQ(cpc.operand_pattern, element.operand_pattern);
        EXPECT_EQ(cpc.opcode_pattern, element.opcode_pattern);
        const std::string& timing = element.timing;
        // strtoul skips leading blanks and stops at the first non-digit, so "21 if BC!=0,16 if
        // BC=0" gives 21.
        const unsigned first = std::strtoul(timing.c_str(), nullptr, 10);
        EXPECT_GE(4u * cpc.nops[0], rounded_up(first));
        // A timing longer than two characters is taken to hold a second figure after its comma:
        // "13 if B!=0,8 if B=0" gives 8, so nops[1] must be at least 2.
        if (timing.size() > 2) {
          const unsigned second = std::strtoul(timing.c_str() + timing.find(',') + 1, nullptr, 10);
          EXPECT_GE(4u * cpc.nops[1], rounded_up(second));
        } else {
          EXPECT_EQ(cpc.nops[1], 0);
        }
      });
  // Catches table entries left over after the last library form.
  EXPECT_EQ(index, cpc_form_count);
}

struct timing_options {
  cpc_timing_kind cpc_timing = cpc_timing_kind::rounded;
  bool m1_wait = false;
};

struct timing_case {
  const char* opcode;
  const char* table_text;
  timing_options options;
  bool amstrad_timing;
  const char* expected;
};

// The three non-default option sets the cases below use; the default is rounded timing with no M1
// wait.
constexpr timing_options m1_wait{cpc_timing_kind::rounded, true};
constexpr timing_options measured{cpc_timing_kind::measured, false};
constexpr timing_options measured_and_m1_wait{cpc_timing_kind::measured, true};

class TimingTexts : public ::testing::TestWithParam<timing_case> {};

TEST_P(TimingTexts, KeepTheTableNotation) {
  const timing_case& c = GetParam();
  run_options options;
  options.cpc_timing = c.options.cpc_timing;
  options.m1_wait = c.options.m1_wait;
  EXPECT_EQ(machine_timing(options).timing_text(c.opcode, c.table_text, c.amstrad_timing),
            c.expected);
}

// By these cases, an M1 wait adds one state per opcode fetch (4 to 5, EDB0's 21 to 23), and
// measured timing with amstrad_timing gives 11 as 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimingTexts,
    ::testing::Values(
        timing_case{"78", "4", {}, true, "4"}, timing_case{"78", "4", m1_wait, false, "5"},
        timing_case{"DDCB%%06", "23", m1_wait, true, "25"},
        timing_case{"EDB0", "21 if BC!=0,16 if BC=0", m1_wait, false, "23 if BC!=0,18 if BC=0"},
        timing_case{"C8", " 5 if condition is not met,11 if condition is met", m1_wait, false,
                    " 6 if condition is not met,12 if condition is met"},
        timing_case{"C5", "11", measured, false, "11"},
        timing_case{"C5", "11", measured, true, "16"},
        timing_case{"C5", "11", measured_and_m1_wait, false, "12"},
        timing_case{"C5", "11", measured_and_m1_wait, true, "16"},
        timing_case{"C8", " 5 if condition is not met,11 if condition is met", measured, true,
                    " 8 if condition is not met,16 if condition is met"},
        timing_case{"10^^", "13 if B!=0,8 if B=0", measured, true, "16 if B!=0,12 if B=0"}));

}  // namespace
