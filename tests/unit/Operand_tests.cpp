// Operand matching: each operand form is turned into the table's pattern, its value checked
// against the range of its size, and the instruction's bytes emitted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::listed_line;

listed_line assemble_last(const std::vector<std::string>& lines) {
  return test_support::final_pass_lines(lines).back();
}

struct operand_case {
  const char* mnemonic;
  const char* operand;
  const char* code;
  std::vector<unsigned> errors;
};

void check(const std::vector<operand_case>& cases) {
  for (const operand_case& c : cases) {
    SCOPED_TRACE(std::string(c.mnemonic) + " " + c.operand);
    const listed_line found = assemble_last({test_support::line("", c.mnemonic, c.operand)});
    EXPECT_EQ(found.code, c.code);
    EXPECT_EQ(found.errors, c.errors);
  }
}

TEST(Operands, TypicalResults) {
  check({
      {"LD", "(IX+5),A", "DD7705", {}},
      {"LD", "(IX-1),#12", "DD36FF12", {}},
      {"SET", "3,(IY+2)", "FDCB02DE", {}},
      {"LD", "A,(#1234)", "3A3412", {}},
      {"OUT", "(#FE),A", "D3FE", {}},
      {"LD", "HL,#1234", "213412", {}},
      {"JP", "NZ,#1234", "C23412", {}},
      {"LD", "(HL),-1", "36FF", {}},
  });
  // A jump to a label ten bytes on, defined further down.
  const auto forward = test_support::final_pass_lines({test_support::line("", "JR", "TEN"),
                                                       test_support::line("", "ORG", "#000A"),
                                                       test_support::line("TEN", "NOP")});
  EXPECT_EQ(forward.front().code, "1808");
}

// Opcode words go high byte first, data words (operands, DEFW) low byte first.
TEST(Operands, BytesInTheirOrder) {
  check({
      {"DEFW", "#1234", "3412", {}},
      {"NEG", "", "ED44", {}},
      {"JP", "#1234", "C33412", {}},
      {"LD", "(#1234),BC", "ED433412", {}},
      {"LD", "(IX+5),#12", "DD360512", {}},
  });
}

TEST(Operands, ExactOperandsNeedNoClassification) {
  check({
      {"EX", "AF,AF'", "08", {}},
      {"JP", "(IX)", "DDE9", {}},
      {"IM", "2", "ED5E", {}},
      {"OUT", "(C),0", "ED71", {}},
      {"LD", "A,IXh", "DD7C", {}},
      {"RST", "#08", "CF", {}},
      {"RST", "8", "", {17}},
  });
}

TEST(Operands, IndexForms) {
  check({
      // I1: indexed destination, register or value source.
      {"LD", "(IY+3),L", "FD7503", {}},
      {"LD", "(IX+1),256", "DD360100", {10}},
      {"LD", "(IY+3),IXh", "", {17}},
      {"ADD", "(IX+1),A", "", {17}},
      // I2: register or bit number, then the indexed operand.
      {"ADD", "A,(IX+1)", "DD8601", {}},
      {"BIT", "7,(IX+0)", "DDCB007E", {}},
      {"CP", "B,(IX+1)", "", {17, 17}},
      {"BIT", "8,(IX+0)", "", {17}},
      // I3: the bit operations that copy their result into a register.
      {"LD", "A,RES0(IX+2)", "DDCB0287", {}},
      {"LD", "B,RLC(IY-1)", "FDCBFF00", {}},
      {"LD", "5,RLC(IX+1)", "", {17}},
      {"LD", "A,FOO(IX+1)", "", {17}},
      // I4: the indexed operand alone.
      {"INC", "(IX+5)", "DD3405", {}},
      {"RLC", "(IY-2)", "FDCBFE06", {}},
      {"DJNZ", "(IX+1)", "", {17}},
      // I4 with text outside the parentheses is no operand at all.
      {"DEC", "(IX+1)+5", "", {17}},
      {"SRL", "X(IY+2)Y", "", {17}},
      {"INC", "A(IX+1)", "", {17}},
      {"INC", "(IX+1)5", "", {17}},
  });
}

TEST(Operands, IndexDisplacementNeedsASignAndFitsInAByte) {
  check({
      {"LD", "A,(IX)", "DD7E00", {1}},
      {"LD", "(IX),A", "DD7700", {1}},
      {"INC", "(IY5)", "FD3400", {1}},
      {"LD", "A,(IX+127)", "DD7E7F", {}},
      {"LD", "A,(IX-128)", "DD7E80", {}},
      {"LD", "A,(IX+128)", "DD7E00", {9}},
      {"LD", "A,(IX-129)", "DD7E00", {9}},
  });
}

TEST(Operands, GeneralFormsWithComma) {
  check({
      {"OUT", "(256),A", "D300", {10}},      // G1
      {"LD", "(#1234),BC", "ED433412", {}},  // G2
      {"LD", "(#10000),A", "320000", {11}},  // G2
      {"EX", "(5),SP", "", {17}},            // G2
      {"IN", "A,(#FE)", "DBFE", {}},         // G3
      {"IN", "B,(#FE)", "", {17}},           // G3
      {"LD", "IX,(5)", "DD2A0500", {}},      // G4
      {"ADD", "HL,(5)", "", {17}},           // G4
      {"LD", "(HL),256", "3600", {10}},      // G5
      {"LD", "(HL),12A", "", {21}},          // G5
      {"LD", "SP,65536", "310000", {11}},    // G6
      {"LD", "BC,-1", "01FFFF", {}},         // G6
      {"EX", "DE,5", "", {17}},              // G6
      {"JR", "NZ,$+2", "2000", {}},          // G7
      {"JP", "C,#1234", "DA3412", {}},       // G7 not found, G8
      {"CALL", "PO,5", "E40500", {}},        // G8
      {"LD", "C,5", "0E05", {}},             // G7 and G8 not found, G9
      {"LD", "IXh,#12", "DD2612", {}},       // G9
      {"ADD", "A,-128", "C680", {}},         // G9
      {"LD", "A,256", "3E00", {10}},         // G9
      {"IN", "A,5", "", {17}},               // G9
      {"LD", "Q,5", "", {17}},               // no form
      {"LD", "A,(5)X", "", {17}},            // no form with parentheses
  });
}

TEST(Operands, GeneralFormsWithoutComma) {
  check({
      {"JP", "-1", "C3FFFF", {}},         // S1
      {"CALL", "65536", "CD0000", {11}},  // S1
      {"CP", "5", "FE05", {}},            // S2
      {"CP", "256", "FE00", {10}},        // S2
      {"DJNZ", "$", "10FE", {}},          // S3
      {"PUSH", "5", "", {17}},
  });
}

TEST(Operands, MalformedOperands) {
  check({
      {"LD", "A,1.5", "", {18}},
      {"LD", "A,((5))", "", {18}},
      {"LD", "A,B,C", "", {18}},
      {"LD", "A,(5", "", {17}},
      {"LD", "A,)5(", "", {17}},
      {"LD", "(1,2)", "", {17}},
  });
}

// The offset counts from the address after the two-byte jump; an undefined target gives 0.
TEST(Operands, RelativeJumpRange) {
  check({
      {"JR", "$+129", "187F", {}},
      {"JR", "$+130", "1800", {12}},
      {"JR", "$-126", "1880", {}},
      {"JR", "$-127", "1800", {12}},
      {"JR", "UNDEFINED", "1800", {6}},
  });
  const listed_line backward =
      assemble_last({test_support::line("", "ORG", "#8000"), test_support::line("BACK", "NOP"),
                     test_support::line("", "JR", "NC,BACK")});
  EXPECT_EQ(backward.code, "30FD");
}

}  // namespace
