// The decimal texts of the summary's counts, which are stepped in place as the counts grow.
#include <gtest/gtest.h>

#include <string>

#include "base/Summary_interface.h"

namespace {

// Every step from 1 to 12, across each carry into a new digit, then going back and jumping far
// ahead.
TEST(DecimalText, MatchesTheCountAfterEveryStep) {
  for (std::uint64_t step = 1; step <= 12; ++step) {
    decimal_text text;
    for (std::uint64_t value = 0; value < 20000; value += step)
      ASSERT_EQ(text(value), std::to_string(value)) << "step " << step;
  }
  decimal_text text;
  for (const std::uint64_t value :
       {5ull, 5ull, 3ull, 999999ull, 1000008ull, 18446744073709551615ull, 0ull, 9ull, 10ull})
    EXPECT_EQ(text(value), std::to_string(value));
}

}  // namespace
