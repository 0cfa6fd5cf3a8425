// Reading sources into the line table: tab stops, the 255-byte limit, line ends, the two fatal
// errors and where each line comes from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/Paths.h"
#include "source/Line_table.h"
#include "system/Linux_source_access.h"
#include "test_support.h"

namespace {

using test_support::temporary_directory;
using test_support::write_file;

struct read_result {
  std::vector<std::string> lines;  // every line read until end of file
  unsigned fatal_code = 0;
  std::uint32_t fatal_line = 0;
  std::string fatal_path;
};

// The table of one file, read whole from `path`.
line_table table_of(const std::string& path) {
  source_read read = linux_source_access().read(path);
  EXPECT_TRUE(read.ok) << path;
  line_table table;
  table.add_file(path, std::move(read.text));
  return table;
}

// Every line of a table as its text.
std::vector<std::string> texts(const line_table& table) {
  std::vector<std::string> lines;
  std::string scratch;
  for (std::uint32_t line = 0; line < table.size(); ++line)
    lines.emplace_back(table.text(line, scratch));
  return lines;
}

read_result read_all(std::string_view bytes) {
  temporary_directory directory;
  write_file(directory.file("S.asm"), bytes);
  line_table table = table_of(directory.file("S.asm"));
  line_table::cursor cursor(table, 0);
  read_result result;
  try {
    do cursor.next();
    while (!cursor.at_end());
  } catch (const fatal_error& e) {
    result.fatal_code = e.code();
    result.fatal_line = e.line();
    result.fatal_path = e.path();
  }
  result.lines = texts(table);
  return result;
}

struct tab_case {
  std::string before;
  std::size_t expected_length;  // length of the line once the tab is expanded
};

class TabStops : public testing::TestWithParam<tab_case> {};

TEST_P(TabStops, ExpandToColumns15And20And35ThenOneBlank) {
  const auto& c = GetParam();
  const auto result = read_all(c.before + "\tX\r\n");
  ASSERT_EQ(result.lines.size(), 2u);
  const std::string& line = result.lines[0];
  EXPECT_EQ(line.size(), c.expected_length + 1);
  EXPECT_EQ(line.substr(0, c.before.size()), c.before);
  EXPECT_EQ(line.find_first_not_of(' ', c.before.size()), c.expected_length);
  EXPECT_EQ(line.back(), 'X');
}

INSTANTIATE_TEST_SUITE_P(
    Reader, TabStops,
    testing::Values(tab_case{"", 14}, tab_case{"LOOP", 14}, tab_case{std::string(13, 'A'), 14},
                    tab_case{std::string(14, 'A'), 19}, tab_case{std::string(18, 'A'), 19},
                    tab_case{std::string(19, 'A'), 34}, tab_case{std::string(33, 'A'), 34},
                    tab_case{std::string(34, 'A'), 35}, tab_case{std::string(40, 'A'), 41}));

TEST(Reader, LinesAreCutAfter255BytesAndTheRestSkipped) {
  const std::string long_line(300, 'x');
  const auto result = read_all(long_line + "\r\nNEXT\r\n");
  ASSERT_EQ(result.lines.size(), 3u);
  EXPECT_EQ(result.lines[0], std::string(255, 'x'));
  EXPECT_EQ(result.lines[1], "NEXT");
  EXPECT_EQ(result.lines[2], "");
}

TEST(Reader, A255ByteLineConsumesItsOwnLineEnd) {
  const auto result = read_all(std::string(255, 'y') + "\r\nNEXT");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0].size(), 255u);
  EXPECT_EQ(result.lines[1], "NEXT");
}

TEST(Reader, LineEndsDecideTheLastLine) {
  // With a final CR LF, one more empty line comes with the end of file; without it, the last
  // line itself does.
  EXPECT_EQ(read_all("A\r\nB\r\n").lines, (std::vector<std::string>{"A", "B", ""}));
  EXPECT_EQ(read_all("A\r\nB").lines, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(read_all("").lines, (std::vector<std::string>{""}));
  EXPECT_EQ(read_all("\r\n\r\n").lines, (std::vector<std::string>{"", "", ""}));
  // A carriage return as the last byte ends the line without error.
  EXPECT_EQ(read_all("A\r").lines, (std::vector<std::string>{"A"}));
}

TEST(Reader, LineFeedAloneEndsALineAsCarriageReturnAndLineFeedDo) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"A\nB\n", {"A", "B", ""}},
      {"A\r\nB\nC", {"A", "B", "C"}},
      {"\n\r\n\n", {"", "", "", ""}},
      {"A\tB\nC", {"A             B", "C"}},
  };
  for (const auto& [text, lines] : cases) {
    const auto result = read_all(text);
    EXPECT_EQ(result.fatal_code, 0u) << text;
    EXPECT_EQ(result.lines, lines) << text;
  }
}

TEST(Reader, LinesAreCutAt255AndTheRestSkippedToTheLineFeed) {
  for (const std::string end : {"\n", "\r\n"}) {
    const std::string long_line = std::string(300, 'x') + "\ry" + end;
    const auto result = read_all(long_line + "Z" + end);
    ASSERT_EQ(result.fatal_code, 0u);
    EXPECT_EQ(result.lines, (std::vector<std::string>{std::string(255, 'x'), "Z", ""}));
  }
}

// The error names the source and the line that holds the carriage return, counted as the
// final pass counts lines (each ends with its line feed, a long one too).
TEST(Reader, CarriageReturnWithoutLineFeedIsFatal29OfItsLine) {
  const struct {
    std::string text;
    std::uint32_t line;
  } cases[] = {
      {"AB\rC\r\n", 1},
      {"OK\r\n\rX", 2},
      {"A\nB\r\nC\rD\r\n", 3},
      {std::string(300, 'x') + "\r\nNOP\n\tLD\rX", 3},
  };
  for (const auto& c : cases) {
    const auto result = read_all(c.text);
    EXPECT_EQ(result.fatal_code, 29u) << c.text;
    EXPECT_EQ(result.fatal_line, c.line) << c.text;
    EXPECT_TRUE(result.fatal_path.ends_with("/S.asm")) << result.fatal_path;
  }
  // Beyond the 255th byte of a line nothing is examined.
  EXPECT_EQ(read_all(std::string(260, 'x') + "\rX\r\n").fatal_code, 0u);
}

TEST(Reader, SourceThatCannotBeReadIsRefusedWithItsReason) {
  temporary_directory directory;
  const auto reason_of = [&](const std::string& name) {
    const source_read read = linux_source_access().read(directory.file(name));
    EXPECT_FALSE(read.ok) << name;
    return read.reason;
  };
  EXPECT_EQ(reason_of("MISSING.asm"), "No such file or directory");
  std::filesystem::create_directory(directory.file("DIR.asm"));
  EXPECT_EQ(reason_of("DIR.asm"), "Is a directory");
  ASSERT_EQ(::mkfifo(directory.file("FIFO.asm").c_str(), 0600), 0);
  EXPECT_EQ(reason_of("FIFO.asm"), "not a regular file");  // refused, never waited on
}

// The table works on its own copy: a change another program makes to the file after it was read
// (appended, cut short) is not seen by the passes.
TEST(Reader, SourceChangedOrCutShortAfterTheReadIsNotSeen) {
  const std::string lines = [] {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "              NOP\r\n";  // several pages
    return text;
  }();
  enum class change { appended, cut_short };
  for (const change what : {change::appended, change::cut_short}) {
    SCOPED_TRACE(static_cast<int>(what));
    temporary_directory directory;
    const std::string path = directory.file("S.asm");
    write_file(path, lines);
    line_table table = table_of(path);
    if (what == change::appended) {
      std::ofstream(path, std::ios::app) << "X";
    } else {
      ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    }
    line_table::cursor cursor(table, 0);
    do cursor.next();
    while (!cursor.at_end());
    const std::vector<std::string> read = texts(table);
    ASSERT_EQ(read.size(), 1001u);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(read[i], "              NOP");
    EXPECT_TRUE(read.back().empty());
  }
}

// Files whose size the system does not report (as in /proc) are read to their end.
TEST(Reader, FileWithoutAKnownSizeIsReadWhole) {
  const source_read read = linux_source_access().read("/proc/self/status");
  ASSERT_TRUE(read.ok);
  EXPECT_NE(read.text.view().find("Name:"), std::string_view::npos);
  EXPECT_NE(read.text.view().find("VmRSS:"), std::string_view::npos);
}

// A line's position: its file and its number there.
TEST(Reader, LinesKnowTheirFileAndNumber) {
  temporary_directory directory;
  write_file(directory.file("A.asm"), "A1\nA2\n");
  write_file(directory.file("B.asm"), "B1\r\nB2");
  line_table table = table_of(directory.file("A.asm"));
  table.add_file("B", linux_source_access().read(directory.file("B.asm")).text);
  line_table::cursor a(table, 0);
  line_table::cursor b(table, 1);
  a.next();  // A1
  b.next();  // B1
  b.next();  // B2
  a.next();  // A2
  a.next();  // the empty line after A2
  const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected = {
      {0, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 3}};
  for (std::uint32_t line = 0; line < table.size(); ++line) {
    const source_position position = table.position(line);
    EXPECT_EQ(std::make_pair(position.file, position.line), expected[line]) << line;
  }
  EXPECT_EQ(texts(table), (std::vector<std::string>{"A1", "B1", "B2", "A2", ""}));
}

TEST(Reader, PathJoinsDirectoryAndNameWithOneSlash) {
  EXPECT_EQ(join_path("/work", "PROG.ASM"), "/work/PROG.ASM");
  EXPECT_EQ(join_path("/", "PROG.ASM"), "/PROG.ASM");
  EXPECT_EQ(join_path("/work/", "PROG.ASM"), "/work/PROG.ASM");
  EXPECT_EQ(join_path("", "PROG.ASM"), "PROG.ASM");
}

}  // namespace
