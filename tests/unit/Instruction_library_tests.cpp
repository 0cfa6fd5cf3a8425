// The instruction library as the program meets it: loaded with dlopen and walked through its
// one export. Checks the table's order, groups and counts against its rows written out by
// family, the iterator's calling contract, the classification into instruction kinds and the
// timing texts.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Returned_types.h"

namespace {

// The same library the program loads, opened directly here so its one export can be tested by
// itself.
const std::string library_path = std::string(BRISMORE_BIN_DIR) + "/Brismoretab.so";

// One call's result, copied before the next call overwrites the record.
struct handed_out {
  std::string mnemonic;
  std::string operands;
  std::string opcodes;
  std::string timing;
  // The instruction kind, 0 to 4, that selects the class built for the element.
  unsigned kind;
  // The directory group, 0 to 2, that the element's mnemonic is filed under.
  unsigned group;
};

// Copies every text into strings. The library hands back the same record on every call, so a
// pointer kept from one call would show the next element's values.
handed_out copy_of(const dll_file_returned_types::stored_instruction_info& info) {
  return {info.mnemonic,        info.element->operand_pattern, info.element->opcode_pattern,
          info.element->timing, info.instruction_kind,         info.directory_group};
}

// Every test loads the library afresh: the iteration state only moves forward while it is
// loaded, so each test also proves that unloading and loading again restarts the walk.
class InstructionLibrary : public ::testing::Test {
 protected:
  // Loads the library for this test alone and finds its export by name. A failed assertion in
  // SetUp stops the test before it uses either value.
  void SetUp() override {
    handle_ = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    next_ = reinterpret_cast<Get_next_derived_instruction_function>(
        dlsym(handle_, get_next_derived_instruction_name));
    ASSERT_NE(next_, nullptr);
  }
  // Closing the library here means the next test's dlopen starts the iteration again from the
  // first element.
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }

  // Calls the export exactly instruction_element_count times and copies each result. The iteration
  // only moves forward, so a test can walk the table only once.
  std::vector<handed_out> walk() const {
    std::vector<handed_out> elements;
    for (unsigned call = 0; call < instruction_element_count; ++call)
      elements.push_back(copy_of(*next_()));
    return elements;
  }

  // Linear search by mnemonic and operand text. It throws rather than returning nothing, so a case
  // that names a missing row fails with that row's name.
  static const handed_out& find(const std::vector<handed_out>& elements,
                                const std::string& mnemonic, const std::string& operands) {
    for (const auto& element : elements)
      if (element.mnemonic == mnemonic && element.operands == operands) return element;
    throw std::out_of_range(mnemonic + " " + operands + " is not in the table");
  }

  void* handle_ = nullptr;
  Get_next_derived_instruction_function next_ = nullptr;
};

using patterns = std::vector<std::string>;

patterns joined(std::initializer_list<patterns> parts) {
  // Concatenates the parts in the order given; the tests compare row order, so the order of the
  // parts matters.
  patterns all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// before + item + after for every item.
patterns around(const std::string& before, const patterns& items, const std::string& after = "") {
  // For example around("A,", {"B", "C"}) gives "A,B" and "A,C"; with a third argument, around("",
  // r, ",(C)") gives "A,(C)", "B,(C)", and so on.
  patterns all;
  for (const auto& item : items) all.push_back(before + item + after);
  return all;
}

struct listed_row {
  std::string mnemonic;
  std::string operands;
  unsigned group;
};

// The table's rows in order, mnemonic by mnemonic, written with the families r, cc, b, half,
// mem and OP.
std::vector<listed_row> listed_rows() {
  // The seven single registers in the order the table uses.
  const patterns r{"A", "B", "C", "D", "E", "H", "L"};
  const patterns cc{"C", "M", "NC", "NZ", "P", "PE", "PO", "Z"};
  const patterns bits{"0", "1", "2", "3", "4", "5", "6", "7"};
  const patterns half{"IXh", "IYh", "IXl", "IYl"};
  const patterns mem{"(HL)", "(IX%%)", "(IY%%)"};
  const patterns operations{"RL", "RLC", "RR", "RRC", "SL1", "SLA", "SRA", "SRL"};
  const patterns none{""};
  const patterns word_pairs{"HL,BC", "HL,DE", "HL,HL", "HL,SP"};
  // The order is memory forms, then registers, then an immediate value, then index-register
  // halves, exactly as the table lists them.
  const patterns logic = joined({mem, r, {"&&"}, half});
  const patterns shift = joined({mem, r});
  const patterns inc_dec =
      joined({mem, {"A", "B", "BC", "C", "D", "DE", "E", "H", "HL", "IX", "IY", "L", "SP"}, half});
  const patterns stack{"AF", "BC", "DE", "HL", "IX", "IY"};
  patterns bit_forms;
  // Per bit, memory forms come first and then registers: "0,(HL)", "0,(IX%%)", "0,(IY%%)", "0,A"
  // and so on. That is 10 forms for each bit and 80 in all.
  for (const auto& b : bits)
    bit_forms = joined({bit_forms, around(b + ",", mem), around(b + ",", r)});

  // The opening LD rows: 2 + 7 + 1 + 7 + 1 + 7 + 8 + 16 = 49 patterns.
  patterns ld = joined({{"(BC),A", "(DE),A"},
                        around("(HL),", r),
                        {"(HL),&&"},
                        around("(IX%%),", r),
                        {"(IX%%),&&"},
                        around("(IY%%),", r),
                        {"(IY%%),&&", "(&&&&),A", "(&&&&),BC", "(&&&&),DE", "(&&&&),HL",
                         "(&&&&),IX", "(&&&&),IY", "(&&&&),SP"},
                        {"A,(BC)", "A,(DE)", "A,(HL)", "A,(IX%%)", "A,(IY%%)", "A,(&&&&)", "A,A",
                         "A,B", "A,C", "A,D", "A,E", "A,H", "A,I", "A,L", "A,&&", "A,R"}});
  // Extra rows placed after a register's own block; the block for B, for example, is followed by
  // "BC,(&&&&)" and "BC,&&&&".
  const std::map<std::string, patterns> after_register{
      {"B", {"BC,(&&&&)", "BC,&&&&"}},
      {"D", {"DE,(&&&&)", "DE,&&&&"}},
      {"H",
       {"HL,(&&&&)", "HL,&&&&", "I,A", "IX,(&&&&)", "IX,&&&&", "IXl,&&", "IXh,&&", "IY,(&&&&)",
        "IY,&&&&", "IYl,&&", "IYh,&&"}},
      {"L", {"R,A", "SP,(&&&&)", "SP,HL", "SP,IX", "SP,IY", "SP,&&&&"}}};
  // A is not in this loop because its rows are written out above. Each of the six registers adds 3
  // + 7 + 1 = 11 rows, 66 in all, and the extras add 21, which brings LD to 136.
  for (const std::string s : {"B", "C", "D", "E", "H", "L"}) {
    ld = joined({ld, around(s + ",", mem), around(s + ",", r), {s + ",&&"}});
    if (after_register.contains(s)) ld = joined({ld, after_register.at(s)});
  }
  // 5 registers times 4 halves gives 20 rows, and the 4 half-to-half moves on the next line bring
  // LD to 160.
  for (const std::string s : {"A", "B", "C", "D", "E"}) ld = joined({ld, around(s + ",", half)});
  ld = joined({ld, {"IXl,IXh", "IYl,IYh", "IXh,IXl", "IYh,IYl"}});
  // Two index registers times 8 operations times 7 registers: 112 rows such as "A,RL(IX%%)".
  for (const std::string index : {"IX", "IY"})
    for (const auto& operation : operations)
      ld = joined({ld, around("", r, "," + operation + "(" + index + "%%)")});
  // 2 × 2 × 8 × 7 = 224 more rows, such as "B,SET0(IX%%)". LD ends with 496 patterns, the number
  // the directory test expects.
  for (const std::string index : {"IX", "IY"})
    for (const std::string operation : {"RES", "SET"})
      for (const auto& b : bits)
        ld = joined({ld, around("", r, "," + operation + b + "(" + index + "%%)")});

  // Mnemonics in the library's order, which is not strictly alphabetical: CPIR comes before CPI.
  // Each mnemonic is given with its group and its patterns in table order.
  const std::vector<std::tuple<std::string, unsigned, patterns>> mnemonics{
      {"ADC", 0,
       joined({{"A,(HL)", "A,(IX%%)", "A,(IY%%)"},
               around("A,", r),
               {"A,&&"},
               word_pairs,
               around("A,", half)})},
      {"ADD", 0,
       joined({{"A,(HL)", "A,(IX%%)", "A,(IY%%)"},
               around("A,", r),
               {"A,&&"},
               word_pairs,
               {"IX,BC", "IX,DE", "IX,IX", "IX,SP", "IY,BC", "IY,DE", "IY,IY", "IY,SP"},
               around("A,", half)})},
      {"AND", 0, logic},
      {"BIT", 1, bit_forms},
      {"CALL", 0, joined({around("", cc, ",&&&&"), {"&&&&"}})},
      {"CCF", 2, none},
      {"CP", 0, logic},
      {"CPD", 1, none},
      {"CPDR", 1, none},
      {"CPIR", 1, none},
      {"CPI", 1, none},
      {"CPL", 1, none},
      {"DAA", 1, none},
      {"DEC", 0, inc_dec},
      {"DI", 1, none},
      {"DJNZ", 0, {"^^"}},
      {"EI", 1, none},
      {"EX", 1, {"(SP),HL", "(SP),IX", "(SP),IY", "AF,AF'", "DE,HL"}},
      {"EXX", 2, none},
      {"HALT", 1, none},
      {"IM", 2, {"0", "1", "2"}},
      {"IN", 0, joined({around("", r, ",(C)"), {"A,(&&)", "(C)"}})},
      {"INC", 0, inc_dec},
      {"IND", 1, none},
      {"INDR", 1, none},
      {"INI", 1, none},
      {"INIR", 1, none},
      {"JP", 1,
       joined({{"&&&&", "(HL)", "(IX)", "(IY)"}, around("", cc, ",&&&&"), {"HL", "IX", "IY"}})},
      {"JR", 0, {"C,^^", "NC,^^", "NZ,^^", "Z,^^", "^^"}},
      {"LD", 0, ld},
      {"LDD", 1, none},
      {"LDDR", 1, none},
      {"LDI", 1, none},
      {"LDIR", 1, none},
      {"NEG", 1, none},
      {"NOP", 1, none},
      {"OR", 1, logic},
      {"OTDR", 1, none},
      {"OTIR", 1, none},
      {"OUT", 0, joined({around("(C),", r), {"(&&),A", "(C),0"}})},
      {"OUTD", 1, none},
      {"OUTI", 1, none},
      {"POP", 0, stack},
      {"PUSH", 0, stack},
      {"RES", 1, bit_forms},
      {"RET", 0, joined({none, cc})},
      {"RETI", 1, none},
      {"RETN", 2, none},
      {"RL", 1, shift},
      {"RLA", 0, none},
      {"RLC", 1, shift},
      {"RLCA", 1, none},
      {"RLD", 2, none},
      {"RR", 1, shift},
      {"RRA", 0, none},
      {"RRC", 1, shift},
      {"RRCA", 1, none},
      {"RRD", 2, none},
      {"RST", 2, {"#00", "#08", "#10", "#18", "#20", "#28", "#30", "#38"}},
      {"SBC", 2,
       joined({{"A,&&", "A,(HL)", "A,(IX%%)", "A,(IY%%)"},
               around("A,", r),
               word_pairs,
               around("A,", half)})},
      {"SCF", 2, none},
      {"SET", 1, bit_forms},
      {"SL1", 2, shift},
      {"SLA", 0, shift},
      {"SRA", 1, shift},
      {"SRL", 0, shift},
      {"SUB", 0, logic},
      {"XOR", 1, logic}};

  std::vector<listed_row> rows;
  // Flattens the table into one row per pattern, mnemonic by mnemonic, in the same order the
  // iterator hands them out.
  for (const auto& [mnemonic, group, operands] : mnemonics)
    for (const auto& pattern : operands) rows.push_back({mnemonic, pattern, group});
  return rows;
}

TEST_F(InstructionLibrary, HandsOutTheListedRowsInOrderWithTheirGroups) {
  const auto elements = walk();
  const auto listed = listed_rows();
  // Asserted first, so the comparison below cannot index past either list.
  ASSERT_EQ(listed.size(), instruction_element_count);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    // Compared index by index, so an insertion, a removal or a swap is reported at the first
    // element that differs.
    EXPECT_EQ(elements[i].mnemonic, listed[i].mnemonic);
    EXPECT_EQ(elements[i].operands, listed[i].operands);
    EXPECT_EQ(elements[i].group, listed[i].group);
  }
}

TEST_F(InstructionLibrary, Has1115ElementsUnder68MnemonicsInGroupsOf20And38And10) {
  const auto elements = walk();
  std::vector<std::string> runs;
  std::array<std::set<std::string>, 3> groups;
  std::array<unsigned, 5> kinds{};
  for (const auto& element : elements) {
    // A new run starts at every change of mnemonic. 68 runs with 68 distinct names means no
    // mnemonic's elements are split into two runs.
    if (runs.empty() || runs.back() != element.mnemonic) runs.push_back(element.mnemonic);
    // Checked before the value is used as an array index below.
    ASSERT_LT(element.group, groups.size());
    ASSERT_LT(element.kind, kinds.size());
    groups[element.group].insert(element.mnemonic);
    ++kinds[element.kind];
  }
  EXPECT_EQ(runs.size(), 68u);
  EXPECT_EQ(std::set<std::string>(runs.begin(), runs.end()).size(), 68u)
      << "a mnemonic's elements are split";
  EXPECT_EQ(groups[0].size(), 20u);
  EXPECT_EQ(groups[1].size(), 38u);
  EXPECT_EQ(groups[2].size(), 10u);
  // 214 + 472 + 13 + 16 + 400 = 1115, so every element falls in exactly one of the five kinds.
  EXPECT_EQ(kinds, (std::array<unsigned, 5>{214, 472, 13, 16, 400}));
}

// Every call returns the same record pointer filled with the next element. After the last element,
// a further call returns null.
TEST_F(InstructionLibrary, EachCallHandsOutTheNextElementThroughOneRecord) {
  struct call_case {
    unsigned call;
    handed_out expected;
  };
  const std::vector<call_case> cases{
      {1, {"ADC", "A,(HL)", "8E", "7", 0, 0}},
      {19, {"ADC", "A,IYl", "FD8D", "8", 1, 0}},
      {20, {"ADD", "A,(HL)", "86", "7", 0, 0}},
      {1115, {"XOR", "IYl", "FDAD", "8", 1, 1}},
  };
  const dll_file_returned_types::stored_instruction_info* first_record = next_();
  auto check = [](const dll_file_returned_types::stored_instruction_info* record,
                  const call_case& c) {
    SCOPED_TRACE("call " + std::to_string(c.call));
    ASSERT_NE(record, nullptr);
    const handed_out got = copy_of(*record);
    EXPECT_EQ(got.mnemonic, c.expected.mnemonic);
    EXPECT_EQ(got.operands, c.expected.operands);
    EXPECT_EQ(got.opcodes, c.expected.opcodes);
    EXPECT_EQ(got.timing, c.expected.timing);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.group, c.expected.group);
  };
  check(first_record, cases.front());
  // The expected calls are stored in ascending order and each is used once. The check after the
  // loop confirms that every one was reached.
  auto next_case = cases.begin() + 1;
  for (unsigned call = 2; call <= instruction_element_count; ++call) {
    const auto* record = next_();
    // Asserted on every call, not only on the sampled ones, because copy_of and walk both depend
    // on the record being reused.
    ASSERT_EQ(record, first_record) << "call " << call << " returned another record";
    if (next_case != cases.end() && next_case->call == call) check(record, *next_case++);
  }
  EXPECT_EQ(next_case, cases.end());
  // Call 1116 is one past the table and must return null, not the last element again.
  EXPECT_EQ(next_(), nullptr) << "a call beyond the last element must not hand out anything";
}

TEST_F(InstructionLibrary, ClassifiesElementsByOpcodePatternAndTimingLength) {
  struct kind_case {
    std::string mnemonic;
    std::string operands;
    unsigned kind;
  };
  // The kind depends on the opcode pattern and on whether the timing has one value or two; JP
  // "&&&&" shows that a single fixed byte followed by a word still counts as kind 1.
  const std::vector<kind_case> cases{
      {"ADC", "A,&&", 0},      // one fixed byte and a value
      {"JR", "^^", 0},         // relative jump with one timing
      {"JP", "&&&&", 1},       // one fixed byte and a word still counts as a two-byte form
      {"LD", "(IX%%),&&", 1},  // displacement and value after two fixed bytes
      {"LD", "(&&&&),BC", 1},  // ED prefix and a word
      {"CALL", "NZ,&&&&", 3},  // two timings
      {"JR", "NZ,^^", 2},
      {"RET", "NZ", 2},
      {"DJNZ", "^^", 2},
      {"LDIR", "", 3},
      {"BIT", "0,(IX%%)", 4},  // displacement between the prefixes and
                               // the last byte
      {"LD", "A,SET7(IY%%)", 4},
  };
  const auto elements = walk();
  for (const auto& c : cases)
    EXPECT_EQ(find(elements, c.mnemonic, c.operands).kind, c.kind)
        << c.mnemonic << " " << c.operands;
}

// The listing prints two-value texts as they stand and the counter takes the first value, so
// each text must be exactly the one given for its instructions.
std::string expected_two_value_timing(const std::string& mnemonic, const std::string& operands) {
  // A plain jump, call or return has no condition: its operand is "^^", "&&&&" or nothing. Any
  // other operand of JR, CALL or RET is a condition, such as "NZ,^^".
  const bool conditional = !operands.empty() && operands != "^^" && operands != "&&&&";
  if (mnemonic == "JR" && conditional) return "12 if condition is met,7 if condition not met";
  if (mnemonic == "CALL" && conditional) return "10 if condition not met,17 if condition is met";
  if (mnemonic == "RET" && conditional) return " 5 if condition is not met,11 if condition is met";
  if (mnemonic == "DJNZ") return "13 if B!=0,8 if B=0";
  if (mnemonic == "LDIR" || mnemonic == "LDDR") return "21 if BC!=0,16 if BC=0";
  if (mnemonic == "INIR" || mnemonic == "INDR" || mnemonic == "OTIR" || mnemonic == "OTDR")
    return "21 if B!=0,16 if B=0";
  if (mnemonic == "CPIR" || mnemonic == "CPDR")
    return "21 if BC!=0 and A!=(HL),16 if BC=0 or A=(HL)";
  // An empty result tells the caller that the row must have a single count.
  return {};
}

TEST_F(InstructionLibrary, TimingIsOneCountOrTheListedTwoValueText) {
  // One or two digits with no leading zero and no spaces: "7" and "23" match, while "07" and " 5"
  // do not.
  const std::regex one_count("[1-9][0-9]?");
  unsigned two_value_rows = 0;
  for (const auto& element : walk()) {
    const std::string two_values = expected_two_value_timing(element.mnemonic, element.operands);
    SCOPED_TRACE(element.mnemonic + " " + element.operands);
    if (two_values.empty()) {
      EXPECT_TRUE(std::regex_match(element.timing, one_count)) << '"' << element.timing << '"';
    } else {
      // The rows named by expected_two_value_timing must carry exactly the text it returns.
      EXPECT_EQ(element.timing, two_values);
      ++two_value_rows;
    }
  }
  // Conditional JR 4, CALL 8, RET 8, DJNZ 1, LDIR and LDDR 2, the four block input and output
  // repeats 4, CPIR and CPDR 2: 29 rows in all.
  EXPECT_EQ(two_value_rows, 4u + 8u + 8u + 1u + 2u + 4u + 2u);
}

}  // namespace
