// Expressions: an optional sign and at most two terms joined by one "+" or "-"; the value, the
// flags the directives use, and the error each malformed expression raises.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "parse/Expression_syntax.h"
#include "resolve/Expression_evaluator.h"
#include "resolve/Labels.h"
#include "test_support.h"

namespace {

// An expression cut up and evaluated against a label table of its own, as the final pass
// (counter at `location`) or the first pass evaluates it; the errors come back in order.
class ExpressionTest : public ::testing::Test {
 protected:
  void define(const std::string& name, std::uint16_t value) { labels.define_label(name, value); }
  expression_value evaluate(const std::string& text, std::uint16_t location = 0,
                            bool first_pass = false) {
    evaluation_rules rules;
    rules.counter = location;
    rules.undefined_first_term_goes_on = first_pass;
    errors.clear();
    return evaluator.evaluate(parse_expression(text, text), text, rules, &errors, nullptr);
  }
  std::vector<unsigned> reported() const {
    std::vector<unsigned> codes;
    for (const line_error error : errors) codes.push_back(code_of(error));
    return codes;
  }

  labels_handler::label_table labels;
  expression_evaluator evaluator{labels};
  std::vector<line_error> errors;
};

struct expression_case {
  std::string text;
  std::int32_t value;
  bool valid;
  std::vector<unsigned> errors;
};

TEST_F(ExpressionTest, FinalPassValuesAndErrors) {
  define("BASE", 0x1234);
  define("ABCDEFGHIJKLM", 7);
  const std::vector<expression_case> cases = {
      {"-1", -1, true, {}},
      {"+5", 5, true, {}},
      {"-#80", -128, true, {}},
      {"#FFFF+1", 65536, true, {}},
      {"1048575", 1048575, true, {}},
      {"0012", 12, true, {}},
      {"#FFFFF", 0xFFFFF, true, {}},
      {"#+1", 1, true, {}},
      {"BASE+2", 0x1236, true, {}},
      {"2-BASE", 2 - 0x1234, true, {}},
      {"-BASE-1", -0x1235, true, {}},
      {"ABCDEFGHIJKLM", 7, true, {}},
      {"1048576", 0, false, {27}},
      {"99999999999", 0, false, {27}},
      {"#100000", 0, false, {27}},
      // A long number's wrong digit is told before its length, however late it comes.
      {"#12345678G", 0, false, {22}},
      {"#FFFFFFFFF", 0, false, {27}},
      {"#00000F", 0, false, {27}},
      {"#0000F", 15, true, {}},
      {"#ff", 0, false, {22}},
      {"12A", 0, false, {21}},
      {"1+12A", 0, false, {21}},
      {"A-B-C", 0, false, {16}},
      {"A+B-C", 0, false, {16}},
      {"5-", 0, false, {16}},
      {"5+#", 0, false, {16}},
      {"", 0, false, {16}},
      {"#", 0, false, {16}},
      {"-", 0, false, {16}},
      {"-#", 0, false, {16}},
      {"ABCDEFGHIJKLMN", 0, false, {16}},
      {"$$", 0, false, {16}},
      {"3+$X", 0, false, {16}},
      {"(5)", 0, false, {18}},
      {"5+@", 0, false, {18}},
      {"-+5", 0, false, {18}},
      {"AB.C", 0, false, {19}},
      {"5+AB.C", 0, false, {19}},
      {"UNDEF+1", 0, true, {6}},
      {"1+UNDEF", 0, true, {6}},
  };
  for (const expression_case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = evaluate(c.text);
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(result.valid, c.valid);
    EXPECT_EQ(reported(), c.errors);
  }
}

TEST_F(ExpressionTest, FlagsTellLabelsAndLocationApart) {
  define("BASE", 0x1234);
  const auto location = evaluate("$+3", 0x8000);
  EXPECT_EQ(location.value, 0x8003);
  EXPECT_TRUE(location.uses_location);
  EXPECT_FALSE(location.contains_label);
  const auto label = evaluate("BASE-$", 0x8000);
  EXPECT_EQ(label.value, 0x1234 - 0x8000);
  EXPECT_TRUE(label.contains_label);
  EXPECT_TRUE(label.uses_location);
  const auto undefined = evaluate("LATER", 0x8000);
  EXPECT_TRUE(undefined.valid);
  EXPECT_FALSE(undefined.contains_label);
}

// A label defined further down counts as 0 in pass 1; only a first term lets evaluation go on.
// The run reports the final pass's errors only.
TEST_F(ExpressionTest, ForwardReferencesInPassOne) {
  EXPECT_EQ(evaluate("LATER+2", 0, true).value, 2);
  EXPECT_EQ(evaluate("2+LATER", 0, true).value, 0);
  EXPECT_EQ(evaluate("-LATER-2", 0, true).value, -2);
  EXPECT_FALSE(evaluate("12A", 0, true).valid);
  const auto result = test_support::assemble_text(test_support::line("", "DEFW", "LATER+2") +
                                                  test_support::line("LATER", "NOP"));
  EXPECT_EQ(result.error_count, 0u);
}

// Through the passes: the forward label has its final value by the final pass.
TEST(Expressions, ForwardReferenceHasItsFinalValueInTheFinalPass) {
  using test_support::line;
  const auto lines = test_support::final_pass_lines(
      {line("", "DEFW", "LATER+2"), line("", "DEFB", "$+3"), line("LATER", "NOP")});
  EXPECT_EQ(lines[0].address, 0);
  EXPECT_EQ(lines[0].code, "0500");
  EXPECT_EQ(lines[1].address, 2);
  EXPECT_EQ(lines[1].code, "05");
  for (const auto& listed : lines) EXPECT_TRUE(listed.errors.empty());
}

}  // namespace
