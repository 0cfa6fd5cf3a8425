// The run as a whole: the passes, the closing figures, and the run's own guards (settling of
// EQUs, counts beyond 16 bits, output names that would replace the source).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "system/Instruction_library.h"
#include "system/Linux_source_access.h"
#include "test_support.h"

namespace {

using test_support::assemble_text;
using test_support::line;
using test_support::listing_body;

// Collects, in the order the summary recorded them, the codes of every error reported on source
// line n.
std::vector<unsigned> codes_on_line(const test_support::assembly_result& result, std::uint32_t n) {
  std::vector<unsigned> codes;
  for (const auto& [line_number, code] : result.summary.errors)
    if (line_number == n) codes.push_back(code);
  return codes;
}

// A further output at the run's seam sees each final-pass line once, numbered, with its address,
// every byte and its named errors, and then the label table and the error count.
TEST(Run, FurtherOutputSeesEveryFinalPassLineThenTheLabels) {
  struct seen_line {
    std::uint32_t number;
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
    std::vector<line_error> errors;
    bool operator==(const seen_line&) const = default;
  };
  // The recorder overrides the run's three output hooks: it counts first-pass lines, copies each
  // final-pass line, and keeps the label table and error count given at the end.
  struct recording_output : line_output {
    void first_pass_line(std::uint16_t) override { ++first_pass_lines; }
    void final_pass_line(std::uint32_t number, const line_result& line) override {
      lines.push_back({number, line.address, {line.bytes.begin(), line.bytes.end()}, line.errors});
    }
    void final_pass_done(const labels_handler::label_table& labels, std::uint32_t errors) override {
      labels.for_each_label([&](std::string_view name, std::uint16_t value) {
        label_values.emplace_back(std::string(name), value);
      });
      error_count = errors;
    }
    int first_pass_lines = 0;
    std::vector<seen_line> lines;
    std::vector<std::pair<std::string, std::uint16_t>> label_values;
    std::uint32_t error_count = 0;
  };
  test_support::temporary_directory directory;
  // Five source lines; the final line end adds an empty sixth, which is why six lines reach each
  // pass.
  test_support::write_file(directory.file("SEAM.asm"),
                           line("", "ORG", "#8000") + line("START", "LD", "(IX+1),#12") +
                               "*H Heading\r\n" + line("", "DEFB", "300") +
                               line("NEXT", "JR", "START"));
  test_support::recording_summary summary;
  recording_output output;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  run.add_output(output);
  run.assemble("SEAM.asm", directory.path(), directory.path());
  EXPECT_EQ(output.first_pass_lines, 6);  // the last line end starts an empty line
  // The ORG line is listed at 0x0000 because its new origin takes effect only after it. DEFB 300
  // still emits one byte, 0x00, with its error. JR at 0x8005 ends at 0x8007, and 0x8000 - 0x8007 =
  // -7, which is 0xF9. The empty last line takes the address after JR.
  const std::vector<seen_line> expected = {
      {1, 0x0000, {}, {}},                                   // ORG
      {2, 0x8000, {0xDD, 0x36, 0x01, 0x12}, {}},             // LD (IX+1),#12
      {3, 0x8004, {}, {}},                                   // *H
      {4, 0x8004, {0x00}, {line_error::byte_out_of_range}},  // DEFB 300
      {5, 0x8005, {0x18, 0xF9}, {}},                         // JR START
      {6, 0x8007, {}, {}},                                   // the empty last line
  };
  EXPECT_EQ(output.lines, expected);
  // NEXT comes before START, so the table must hand labels over in that order and not in the order
  // of the source.
  EXPECT_EQ(output.label_values, (std::vector<std::pair<std::string, std::uint16_t>>{
                                     {"NEXT", 0x8005}, {"START", 0x8000}}));
  // DEFB 300 gives the only error.
  EXPECT_EQ(output.error_count, 1u);
}

// A long source whose lines hold tabs (expanded again each time a pass reads the line): every
// entry is listed with its own text, in order, headings where they stand, and each error on its
// line.
TEST(Run, LongSourceIsListedInOrderWithItsErrorsOnTheirLines) {
  // Every 1000th line is a heading and every 997th carries an out-of-range operand. No multiple of
  // 997 up to 20000 is also a multiple of 1000, so there are 20 error lines (997 up to 19940) and
  // 20 headings.
  constexpr std::size_t lines = 20000;
  std::string source;
  std::vector<std::pair<std::uint32_t, unsigned>> errors;
  for (std::size_t n = 1; n <= lines; ++n) {
    const std::string number = std::to_string(n);
    if (n % 1000 == 0) {
      source += "*H PART " + number + "\r\n";
    } else if (n % 997 == 0) {
      source += "\tLD\tA,300\t; LINE " + number + "\r\n";  // byte out of range
      // 10 is the code the run records for a byte out of range; the listing shows its message
      // starting "10 An expression".
      errors.emplace_back(static_cast<std::uint32_t>(n), 10);
    } else {
      source += "\tLD\tA," + std::to_string(n % 256) + "\t; LINE " + number + "\r\n";
    }
  }
  const auto result = assemble_text(source);
  ASSERT_EQ(result.fatal_code, 0u);
  EXPECT_EQ(result.summary.errors, errors);
  // Each line's entry (or heading) in turn, an error's message before its line's entry.
  std::istringstream body(listing_body(result.listing));
  std::size_t n = 0;
  bool error_listed = false;
  for (std::string entry; std::getline(body, entry);) {
    // Lines made only of spaces are separators in the listing body and belong to no source line.
    if (entry.find_first_not_of(' ') == std::string::npos) continue;
    // A message marks the line whose entry follows it; the flag is checked against that entry and
    // then cleared.
    if (entry.starts_with("10 An expression")) {
      error_listed = true;
      continue;
    }
    ++n;
    const std::string number = std::to_string(n);
    if (n % 1000 == 0) {
      // A heading is listed by its text alone, and the counter still advances so the line numbers
      // stay in step.
      ASSERT_EQ(entry, "PART " + number);
      continue;
    }
    // The entry must keep its operand and its comment with the tabs expanded, which shows each
    // pass read the line's own text.
    const std::string operand = std::to_string(n % 997 == 0 ? 300 : n % 256);
    ASSERT_NE(entry.find("  LD   A," + operand + " "), std::string::npos) << entry;
    ASSERT_TRUE(entry.ends_with("; LINE " + number)) << entry;
    ASSERT_EQ(error_listed, n % 997 == 0) << entry;
    error_listed = false;
  }
  EXPECT_EQ(n, lines);
}

TEST(Run, EmptySourceGivesHeadingCountAndVerdictOnly) {
  const auto result = assemble_text("");
  const std::string text = test_support::without_carriage_returns(result.listing);
  // After "Assembling", an empty source lists nothing but the error count and the verdict, and the
  // object file holds only its end record.
  EXPECT_EQ(text.substr(text.find("\n\nAssembling\n\n")),
            "\n\nAssembling\n\n\nNumber of errors = 0\n\n\nAn object file has been produced.");
  EXPECT_EQ(result.object, ":00000001FF\r\n");
  EXPECT_EQ(result.summary.figure("object file produced"), "Yes");
  EXPECT_EQ(result.summary.figure("source lines"), "");  // never set: stays at "0"
}

// The leading blank line is listed as an entry of its own, and the source line count of 3 is the
// blank line, NOP and the empty line after the last line end.
TEST(Run, BlankFirstLineIsAssembledAndListedLikeAnyOther) {
  const auto result = assemble_text("\r\n" + line("", "NOP"));
  EXPECT_EQ(listing_body(result.listing),
            "                  \n0000  00                        NOP\n                  \n");
  EXPECT_EQ(result.object, ":0100000000FF\r\n:00000001FF\r\n");
  EXPECT_EQ(result.summary.figure("source lines"), "3");
}

// AA = 16, BB = 17, CC = 18, DD = 19, EE = 20, FF = 21, which is 0x15, the operand the listing
// must show at 0000.
TEST(Run, EquChainsSettleWhateverTheirOrder) {
  // Values flow against both sweep directions: pass 2 runs forward, the sweeps backward.
  const std::string source = line("EE", "EQU", "DD+1") + line("BB", "EQU", "AA+1") +
                             line("DD", "EQU", "CC+1") + line("AA", "EQU", "#10") +
                             line("CC", "EQU", "BB+1") + line("FF", "EQU", "EE+1") +
                             line("", "LD", "A,FF");
  const auto result = assemble_text(source);
  EXPECT_EQ(result.error_count, 0u);
  EXPECT_NE(result.listing.find("0000  3E15"), std::string::npos);
}

// The lone line feed sits inside the NOP's comment. CC = 16, DD = 17, EE = 18 = 0x12, and the LD
// sits at 0001 after the one-byte NOP.
TEST(Run, EquChainsSettleInAFileWithALoneLineFeedToo) {
  // A line feed without carriage return starts a line for the backward sweeps only.
  const std::string source = line("", "NOP", "", ";a\nb") + line("EE", "EQU", "DD+1") +
                             line("DD", "EQU", "CC+1") + line("CC", "EQU", "#10") +
                             line("", "LD", "A,EE");
  const auto result = assemble_text(source);
  EXPECT_EQ(result.error_count, 0u);
  EXPECT_NE(result.listing.find("0001  3E12"), std::string::npos);
}

// WW = 5 and YY = 5 settle first. XX is then 0x8000 + 5 = 0x8005, listed low byte first as 0580
// after the opcode, because $ stays the EQU line's own address.
TEST(Run, DollarInEquKeepsItsLineAddressWhenTheFirstValueIsOutOfRange) {
  // In pass 2, $+YY is #8000 plus YY's address: out of range until YY settles.
  const auto result =
      assemble_text(line("", "ORG", "#8000") + line("XX", "EQU", "$+YY") + line("YY", "EQU", "WW") +
                    line("WW", "EQU", "5") + line("", "LD", "HL,XX"));
  EXPECT_EQ(result.error_count, 0u);
  EXPECT_NE(result.listing.find("8000  210580"), std::string::npos);
}

// X and Y each wait on the other and never settle, so both lines get 33 and no object file is
// written. The listing puts the message before the line it belongs to.
TEST(Run, CircularOrConflictingEquStopsAndIsReported33) {
  const auto circle =
      assemble_text(line("X", "EQU", "Y+1") + line("Y", "EQU", "X+1") + line("", "NOP"));
  EXPECT_EQ(codes_on_line(circle, 1), std::vector<unsigned>{33});
  EXPECT_EQ(codes_on_line(circle, 2), std::vector<unsigned>{33});
  EXPECT_FALSE(circle.object_exists);
  EXPECT_NE(circle.listing.find("33 The value of this label does not settle.\r\n                  "
                                "X             EQU  Y+1"),
            std::string::npos);

  // A label defined twice draws 33 on both lines, and the second also gets code 4 ahead of it.
  const auto twice = assemble_text(line("X", "EQU", "1") + line("X", "EQU", "2"));
  EXPECT_EQ(codes_on_line(twice, 1), std::vector<unsigned>{33});
  EXPECT_EQ(codes_on_line(twice, 2), (std::vector<unsigned>{4, 33}));
}

// 65536 unknown mnemonics give one error each, and the trailing empty line makes 65537 source
// lines; both figures and the listing count pass 65535 without wrapping.
TEST(Run, CountsGoBeyond65535) {
  std::string source;
  for (int i = 0; i < 65536; ++i) source += line("", "XX");
  const auto result = assemble_text(source);
  EXPECT_EQ(result.error_count, 65536u);
  EXPECT_EQ(result.summary.figure("errors"), "65536");
  EXPECT_EQ(result.summary.figure("source lines"), "65537");
  EXPECT_FALSE(result.object_exists);
  EXPECT_NE(result.listing.find("Number of errors = 65536\r\n"), std::string::npos);
  EXPECT_NE(result.listing.find("An object file has not been produced due to errors."),
            std::string::npos);
}

TEST(Run, ExecutionTimeIsShownInTheGeneralNumberFormat) {
  // The argument counts hundredths of a second: 5 gives 0.05, and 120 gives 1.2 with no trailing
  // zero. Zero gives "0" with no decimal point.
  EXPECT_EQ(execution_time_text(5), "0.05 seconds");
  EXPECT_EQ(execution_time_text(120), "1.2 seconds");
  EXPECT_EQ(execution_time_text(0), "0 seconds");
  EXPECT_EQ(execution_time_text(7), "0.07 seconds");
  const auto result = assemble_text(line("", "NOP"));
  const std::string time = result.summary.figure("time");
  // " seconds" is eight characters, so nine or more means at least one digit before it.
  ASSERT_GE(time.size(), 9u);
  EXPECT_NE(time[0], '-');
  EXPECT_EQ(time.substr(time.size() - 8), " seconds");
}

TEST(Run, RunsInOneProcessAreIndependent) {
  // JR L jumps to its own label; a label table left over from the first run would change what the
  // second one lists.
  const std::string source = line("L", "JR", "L") + line("", "DEFB", "1");
  const auto first = assemble_text(source);
  const auto second = assemble_text(source);
  EXPECT_EQ(first.listing, second.listing);
  EXPECT_EQ(first.object, second.object);
  // Every figure but the execution time, which depends on the machine's load.
  auto figures_without_time = [](auto figures) {
    figures.erase("time");
    return figures;
  };
  EXPECT_EQ(figures_without_time(first.summary.figures),
            figures_without_time(second.summary.figures));
}

TEST(Run, OutputThatWouldReplaceTheSourceIsRefusedBeforeAnythingIsWritten) {
  const std::string source = line("", "NOP");
  // Each name is one whose listing or object name equals the source name: PROG.lst with code 28,
  // and PROG.obj and P.OBJ.obj with code 25. In each case the source must stay unchanged and be
  // the only entry in the directory.
  for (const auto& [name, code] :
       {std::pair<std::string, unsigned>{"PROG.lst", 28}, {"PROG.obj", 25}, {"P.OBJ.obj", 25}}) {
    test_support::temporary_directory directory;
    test_support::write_file(directory.file(name), source);
    test_support::recording_summary summary;
    linux_source_access sources;
    linux_output_store outputs;
    assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
    const unsigned fatal =
        test_support::assemble_with_clean_up(run, name, directory.path(), directory.path());
    EXPECT_EQ(fatal, code) << name;
    EXPECT_EQ(test_support::read_file(directory.file(name)), source) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                            std::filesystem::directory_iterator()),
              1)
        << name;
  }
}

TEST(Run, OutputLinkedToTheSourceIsRefused) {
  test_support::temporary_directory directory;
  const std::string source = line("", "NOP");
  test_support::write_file(directory.file("P.asm"), source);
  std::filesystem::create_directory(directory.file("out"));
  // The object path is a symbolic link to the source, so writing the object would write into the
  // source.
  std::filesystem::create_symlink(directory.file("P.asm"), directory.file("out/P.obj"));
  test_support::recording_summary summary;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  EXPECT_THROW(run.assemble("P.asm", directory.path(), directory.file("out")), fatal_error);
  // Clean-up after the fatal error must not remove or truncate the source through the link.
  run.clean_up_after_fatal_error();
  EXPECT_EQ(test_support::read_file(directory.file("P.asm")), source);
}

TEST(Run, SourceNamesWithoutAThreeCharacterExtensionGetOne) {
  // Names with no extension, a one-character one or a five-character one all still assemble and
  // get both outputs.
  for (const std::string name : {"ab", "prog.s", "prog.asm80"}) {
    const auto result = assemble_text(line("", "NOP"), name);
    EXPECT_EQ(result.fatal_code, 0u) << name;
    EXPECT_EQ(result.object, ":0100000000FF\r\n:00000001FF\r\n") << name;
    EXPECT_TRUE(result.listing_exists) << name;
  }
}

// A newer object file holding only its end record would look current to make after a failed run.
TEST(Run, ListingThatCannotBeCreatedLeavesNoObjectFile) {
  test_support::temporary_directory directory;
  test_support::write_file(directory.file("P.asm"), line("", "NOP"));
  // A directory named P.lst makes the listing fail with code 28, and clean-up must then leave no
  // P.obj behind.
  std::filesystem::create_directory(directory.file("P.lst"));
  test_support::recording_summary summary;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  const unsigned fatal =
      test_support::assemble_with_clean_up(run, "P.asm", directory.path(), directory.path());
  EXPECT_EQ(fatal, 28u);
  EXPECT_FALSE(test_support::file_exists(directory.file("P.obj")));
  EXPECT_TRUE(std::filesystem::is_directory(directory.file("P.lst")));
}

// A summary that, when the run reports an error, lets another program write over the source's
// last line in place: DI becomes EI, same size.
class summary_that_edits_the_source : public test_support::recording_summary {
 public:
  explicit summary_that_edits_the_source(std::string path) : path_(std::move(path)) {}
  void line_error(const source_location& where, unsigned code, std::string_view text) override {
    recording_summary::line_error(where, code, text);
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    // Four bytes back from the end is the D of the last line's DI, which the final file comparison
    // in the test confirms; writing E over it makes EI.
    file.seekp(-4, std::ios::end);
    file << "E";
  }

 private:
  std::string path_;
};

// The run assembles the source as it was read: a change made meanwhile reaches no output.
TEST(Run, SourceChangedDuringTheRunIsAssembledAsItWasRead) {
  test_support::temporary_directory directory;
  const std::string path = directory.file("P.asm");
  // The undefined NOWHERE causes a line error, and that error is what makes the summary edit the
  // file during the run.
  test_support::write_file(path, line("", "JP", "NOWHERE") + line("", "DI"));
  summary_that_edits_the_source summary(path);
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  const unsigned fatal =
      test_support::assemble_with_clean_up(run, "P.asm", directory.path(), directory.path());
  // A line error is not fatal, so the run completes with code 0.
  EXPECT_EQ(fatal, 0u);
  ASSERT_EQ(test_support::read_file(path), line("", "JP", "NOWHERE") + line("", "EI"));
  const std::string listing = test_support::read_file(directory.file("P.lst"));
  // The listing must keep DI's code F3 and contain neither EI's code FB nor the text EI.
  EXPECT_NE(listing.find("F3"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("FB"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("EI"), std::string::npos) << listing;
}

TEST(Run, LoneCarriageReturnStopsTheRunBeforeAnyOutputExists) {
  // A carriage return not followed by a line feed stops the run with code 29 before the object or
  // listing file is created.
  const auto result = assemble_text(line("", "NOP") + "\rX\r\n");
  EXPECT_EQ(result.fatal_code, 29u);
  EXPECT_FALSE(result.object_exists);
  EXPECT_FALSE(result.listing_exists);
}

}  // namespace
