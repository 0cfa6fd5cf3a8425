// The object file's Intel HEX records, the listing writer's fields, the buffered writer beneath
// them (through an output store in memory) and the output names.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Memory_output_store.h"
#include "listing/Listing_writer.h"
#include "output/Object_file_writer.h"
#include "output/Output_file.h"
#include "output/Output_names.h"
#include "test_support.h"

namespace {

using memory_outputs::memory_output_store;
using test_support::recording_summary;

class ObjectFile : public testing::Test {
 protected:
  std::string finish() {
    object.finish();
    return store.files["P.obj"];
  }
  memory_output_store store;
  recording_summary summary;
  object_file_writer object{summary};
  void SetUp() override { object.create(store, "P.obj"); }
};

TEST_F(ObjectFile, WorkedRecordHasItsChecksum) {
  object.place_bytes(std::array<std::uint8_t, 3>{0x3E, 0x05, 0xC9}, 0x8000);
  EXPECT_EQ(finish(), ":038000003E05C971\r\n:00000001FF\r\n");
  EXPECT_EQ(summary.figure("data bytes"), "3");
}

TEST_F(ObjectFile, ThirtyThreeBytesMakeTwoRecords) {
  for (std::uint16_t a = 0; a < 33; ++a)
    object.place_bytes(std::array<std::uint8_t, 1>{static_cast<std::uint8_t>(a)}, a);
  const std::string text = finish();
  const auto first_end = text.find("\r\n");
  EXPECT_EQ(text.substr(0, 9), ":20000000");
  EXPECT_EQ(first_end, 1u + 2 + 4 + 2 + 64 + 2);
  EXPECT_EQ(text.substr(first_end + 2), ":0100200020BF\r\n:00000001FF\r\n");
}

TEST_F(ObjectFile, ByteAtFFFFClosesItsRecordAndTheNextStartsAtZero) {
  object.place_bytes(std::array<std::uint8_t, 2>{0xAA, 0xBB}, 0xFFFF);
  EXPECT_EQ(finish(), ":01FFFF00AA57\r\n:01000000BB44\r\n:00000001FF\r\n");
}

TEST_F(ObjectFile, OrgWritesWaitingBytesOnlyAndStartsANewRecord) {
  object.set_origin(0x1000);  // nothing waiting: no empty record
  object.place_bytes(std::array<std::uint8_t, 1>{0x00}, 0x1000);
  object.set_origin(0x2000);
  object.place_bytes(std::array<std::uint8_t, 2>{0x34, 0x12}, 0x2000);
  EXPECT_EQ(finish(), ":0110000000EF\r\n:02200000341298\r\n:00000001FF\r\n");
}

TEST_F(ObjectFile, AbandonedFileIsDroppedAndBytesStillCounted) {
  object.place_bytes(std::array<std::uint8_t, 1>{1}, 0);
  object.abandon();
  object.place_bytes(std::array<std::uint8_t, 1>{2}, 1);
  object.finish();
  EXPECT_FALSE(object.committed());
  EXPECT_TRUE(store.files.empty());
  EXPECT_EQ(summary.figure("data bytes"), "2");
}

// A file that cannot be created or written names the file and the reason beside the catalogue
// text; nothing is in place after a failed commit.
TEST(ObjectFileFailures, CreateAndCommitFailuresCarryTheFileAndReason) {
  recording_summary summary;
  memory_output_store store;
  store.refused.insert("out/P.obj");
  object_file_writer refused{summary};
  try {
    refused.create(store, "out/P.obj");
    ADD_FAILURE() << "no fatal error";
  } catch (const fatal_error& e) {
    EXPECT_EQ(e.code(), 25u);
    EXPECT_STREQ(e.what(), "25 The object file could not be created");
    EXPECT_EQ(e.path(), "out/P.obj");
    EXPECT_EQ(e.reason(), "refused by the test");
  }
  store.failing.insert("P.obj");
  object_file_writer failing{summary};
  failing.create(store, "P.obj");
  try {
    failing.finish();
    ADD_FAILURE() << "no fatal error";
  } catch (const fatal_error& e) {
    EXPECT_EQ(e.code(), 34u);
    EXPECT_STREQ(e.what(), "34 The object file could not be written");
    EXPECT_EQ(e.path(), "P.obj");
    EXPECT_EQ(e.reason(), "failed for the test");
  }
  EXPECT_FALSE(failing.committed());
  EXPECT_TRUE(store.files.empty());
}

// Names ending in a dot and three characters keep their old rule; any other name has its
// extension replaced or one added.
TEST(OutputNames, ExtensionOfThreeCharactersGivesWayOthersAreReplacedOrAdded) {
  const struct {
    const char* source;
    const char* object;
    const char* stem;
  } cases[] = {
      {"PROG.ASM", "PROG.obj", "PROG"},
      {"prog.asm", "prog.obj", "prog"},
      {"prog.z80", "prog.obj", "prog"},
      {"a.b.asm", "a.b.obj", "a.b"},
      {"prog.s", "prog.obj", "prog"},
      {"prog.asm80", "prog.obj", "prog"},
      {"prog", "prog.obj", "prog"},
      {"ab", "ab.obj", "ab"},
      {"prog.", "prog.obj", "prog"},
      {".asm", ".asm.obj", ".asm"},
      {"x.a.b", "x.a.obj", "x.a"},
      {"P.obj", "P.obj", "P"},
      {"averyverylongname.asm", "averyverylongname.obj", "averyverylongname"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_file_name(c.source, "obj"), c.object) << c.source;
    EXPECT_EQ(file_stem(c.source), c.stem) << c.source;
  }
  EXPECT_EQ(output_file_name("prog.s", "lst"), "prog.lst");
  EXPECT_EQ(output_path("out", "prog.s", "bin"), "out/prog.bin");
  EXPECT_EQ(output_path("out/", "prog.asm", "lst"), "out/prog.lst");
  EXPECT_EQ(output_path("", "prog.asm", "lst"), "prog.lst");
}

class ListingFile : public testing::Test {
 protected:
  std::string body() {
    listing.close();
    const std::string text = store.files["dir/P.lst"];
    return text.substr(text.find("Assembling\r\n\r\n") + 14);
  }
  memory_output_store store;
  listing_writer listing;
  void SetUp() override { listing.create(store, "dir/P.lst"); }
};

TEST_F(ListingFile, BannerNamesTheListing) {
  listing.close();
  const std::string text = store.files["dir/P.lst"];
  EXPECT_EQ(text.rfind("'Brismore' Z80 Cross-Assembler.  ", 0), 0u);
  EXPECT_NE(text.find(".\r\nFile: P.lst\r\n\r\nAssembling\r\n\r\n"), std::string::npos);
}

TEST_F(ListingFile, CodeFieldIsEightCharactersWide) {
  struct {
    std::uint32_t value;
    bool leading_zero;
    const char* text;
  } const cases[] = {{0xC9, false, "C9      "},    {0x3E05, false, "3E05    "},
                     {0x10000, false, "010000  "}, {0xDD360512, false, "DD360512"},
                     {0x12, true, "0012    "},     {0, false, "00      "},
                     {0, true, "0000    "},        {0x5, false, "05      "},
                     {0x123, false, "0123    "},   {0x1234567, false, "01234567"}};
  std::string expected;
  for (const auto& c : cases) {
    const listing_writer::code_fields fields{0x12AB, true, c.value, c.leading_zero, {}};
    listing.write_entry_start(&fields).write_char('|');
    expected += "12AB  " + std::string(c.text) + " |";
  }
  EXPECT_EQ(body(), expected);
}

TEST_F(ListingFile, NumbersHaveTheirWidthsAndFills) {
  listing.write_decimal(123, true).write_char('|');  // right-justified before any hexadecimal
  const listing_writer::code_fields hex{0xA, true, 0xC9, false, {}};
  listing.write_entry_start(&hex).write_char('|');
  listing.write_count(7, 2).write_char('|');
  listing.write_decimal(123, true).write_char('|');  // left-justified afterwards
  listing.write_decimal(70000, false).write_char('|');
  listing.write_text("a\nb");
  EXPECT_EQ(body(), "  123 |000A  C9       | 7|123   |70000 |a\r\nb");
}

// An extended source's entries show bytes as they are, leading zeros too; the lines of further
// bytes hold the code fields alone, without trailing blanks, in either address format.
TEST_F(ListingFile, EveryByteAndContinuationLines) {
  const std::uint8_t bytes[] = {0x00, 0x00, 0x01, 0xFF, 0x00};
  listing_writer::code_fields fields{0x8000, true, 0, false, std::span(bytes).first(4)};
  listing.write_entry_start(&fields).write_entry_end("X", false);
  fields.address = 0x8004;
  fields.bytes = std::span(bytes).subspan(4);
  listing.write_continuation(fields);
  fields.hex_address = false;
  listing.write_continuation(fields);
  EXPECT_EQ(body(), "8000  000001FF    X\r\n8004  00\r\n32772 00\r\n");
}

// An entry with a decimal address, one without code (blanks), the end of an entry with and
// without a timing field, and label-section lines padded to 13 columns (or longer).
TEST_F(ListingFile, EntriesAndLabelLines) {
  const listing_writer::code_fields decimal{65535, false, 0x3E05, true, {}};
  listing.write_entry_start(&decimal).write_entry_end("X", false);
  listing.write_entry_start(nullptr).write_entry_end("Y", true);
  listing.write_label_line("AB", 0x1F).write_label_line("FOURTEENCHARSX", 0xFFFF);
  EXPECT_EQ(body(),
            "65535 003E05        X\r\n"
            "                Y\r\n"
            "AB           :#001F\r\n"
            "FOURTEENCHARSX:#FFFF\r\n");
}

// An entry written in one piece is its start and end written apart, whatever its fields: decimal
// addresses before and after the first hexadecimal one, a leading zero, bytes as they are, no code.
TEST_F(ListingFile, WholeEntryIsItsStartAndEnd) {
  const std::uint8_t bytes[] = {0x00, 0x01, 0xFF};
  const listing_writer::code_fields cases[] = {{7, false, 0, true, {}},
                                               {0x12AB, true, 0xC9, false, {}},
                                               {0x0005, true, 0x12, true, {}},
                                               {65535, false, 0xDD360512, false, {}},
                                               {0x8000, true, 0, false, bytes}};
  listing_writer apart;
  apart.create(store, "dir/Q.lst");
  for (const auto& fields : cases) {
    listing.write_entry(&fields, "LD   A,5");
    apart.write_entry_start(&fields).write_entry_end("LD   A,5", false);
  }
  listing.write_entry(nullptr, "");
  apart.write_entry_start(nullptr).write_entry_end("", false);
  apart.close();
  const std::string& text = store.files["dir/Q.lst"];
  EXPECT_EQ(body(), text.substr(text.find("Assembling\r\n\r\n") + 14));
}

// Pieces that straddle the buffer's end, a carriage return pair split across a flush, and a
// text far longer than the buffer all arrive whole and in order.
TEST(OutputFile, TextsOfAnySizeArriveInOrder) {
  memory_output_store store;
  output_file file;
  output_problem problem;
  ASSERT_TRUE(file.open(store, "P.lst", problem));
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    file.write("line " + std::to_string(i) + "\n");
    file.put('\n');
    expected += "line " + std::to_string(i) + "\r\n\r\n";
  }
  const std::string long_text(300000, 'y');
  file.write_plain(long_text);
  file.write(long_text + "\n" + long_text);
  expected += long_text + long_text + "\r\n" + long_text;
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(store.files["P.lst"], expected);
}

TEST_F(ListingFile, DroppedAfterFatalError) {
  listing.write_text("part of a listing");
  listing.drop();
  listing.close();
  EXPECT_FALSE(listing.committed());
  EXPECT_TRUE(store.files.empty());
}

}  // namespace
