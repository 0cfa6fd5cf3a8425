// The program image and the machine formats built from it, against the worked examples of the
// formats' published descriptions (byte for byte) and the programs each format cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Image_bytes.h"
#include "formats/Amsdos_file.h"
#include "formats/Binary_image.h"
#include "formats/Cpc_disk_image.h"
#include "formats/Msx_cartridge.h"
#include "formats/Program_image.h"
#include "formats/Zx_tape.h"

namespace {

using image_bytes::bytes;
using image_bytes::image_of;
using image_bytes::slice;

TEST(ProgramImage, LaterBytesReplaceEarlierOnesAndEachOverlapIsOnePairOfBlocks) {
  program_image image;
  image.place(0x8000, bytes{0x11, 0x11, 0x11}, 1);
  image.place(0x8003, bytes{0x11, 0x11, 0x11}, 2);  // lines 1 and 2: one block
  image.place(0x9000, bytes{0x22}, 3);
  image.place(0x8001, bytes{0x33, 0x33}, 5);  // a new block: line 5 replaces #8001-#8002
  image.place(0x8003, bytes{0x44}, 6);        // line 6 goes on in the same block: the same overlap
  image.place(0x9000, bytes{0x55}, 6);        // a new block, over line 3's
  image.place(0x8004, bytes{0x66}, 6);        // not next to #9000: a new block over line 2's
  const std::vector<program_image::overlap> expected{
      {0x8001, 0x8003, 5, 1}, {0x9000, 0x9000, 6, 3}, {0x8004, 0x8004, 6, 2}};
  EXPECT_EQ(image.overlaps(), expected);
  EXPECT_EQ(image.bytes(0x8000, 0x8006, 0xEE), (bytes{0x11, 0x33, 0x33, 0x44, 0x66, 0x11, 0xEE}));
  EXPECT_EQ(image.size(), 7u);
  const auto blocks = image.blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].first, 0x8000);
  EXPECT_EQ(blocks[0].size(), 6u);
  EXPECT_EQ(blocks[0].line, 1u);
  EXPECT_EQ(blocks[1].first, 0x9000);
  EXPECT_EQ(blocks[1].line, 6u);
}

// Bytes placed on past #FFFF start a block at #0000, so a program that runs round the whole
// address space replaces its own first bytes with an overlap.
TEST(ProgramImage, WrappingRoundStartsABlock) {
  program_image image;
  for (std::uint32_t a = 0; a <= 0x10000; a += 4)
    image.place(static_cast<std::uint16_t>(a), bytes{1, 2, 3, 4}, a / 4 + 1);
  EXPECT_EQ(image.overlaps(), (std::vector<program_image::overlap>{{0x0000, 0x0003, 16385, 1}}));
}

// The ZX Spectrum example: 7 bytes at 32768 behind "10 CLEAR 32767: LOAD "" CODE: RANDOMIZE USR
// 32768"; the example names the CODE file differently, so its header is compared field by field.
TEST(SpectrumTape, MatchesThePublishedExample) {
  const auto image = image_of(0x8000, {0xF3, 0x3E, 0x02, 0xD3, 0xFE, 0x18, 0xFE});
  const auto tape = zx_tape({image, "loader", 0x8000, 0});
  ASSERT_FALSE(tape.refused());
  ASSERT_EQ(tape.bytes.size(), 93u);
  EXPECT_EQ(slice(tape.bytes, 0, 21),
            (bytes{0x13, 0x00, 0x00, 0x00, 0x6C, 0x6F, 0x61, 0x64, 0x65, 0x72, 0x20,
                   0x20, 0x20, 0x20, 0x24, 0x00, 0x0A, 0x00, 0x24, 0x00, 0x1B}));
  EXPECT_EQ(
      slice(tape.bytes, 21, 40),
      (bytes{0x26, 0x00, 0xFF, 0x00, 0x0A, 0x20, 0x00, 0xFD, 0x33, 0x32, 0x37, 0x36, 0x37, 0x0E,
             0x00, 0x00, 0xFF, 0x7F, 0x00, 0x3A, 0xEF, 0x22, 0x22, 0xAF, 0x3A, 0xF9, 0xC0, 0x33,
             0x32, 0x37, 0x36, 0x38, 0x0E, 0x00, 0x00, 0x00, 0x80, 0x00, 0x0D, 0x53}));
  EXPECT_EQ(slice(tape.bytes, 61, 4), (bytes{0x13, 0x00, 0x00, 0x03}));
  EXPECT_EQ(slice(tape.bytes, 75, 6), (bytes{0x07, 0x00, 0x00, 0x80, 0x00, 0x80}));
  EXPECT_EQ(slice(tape.bytes, 82, 11),
            (bytes{0x09, 0x00, 0xFF, 0xF3, 0x3E, 0x02, 0xD3, 0xFE, 0x18, 0xFE, 0xFB}));
}

// The loader serves a program from #5D94 up, with a loader of the longest numbers; the formats
// tests run it at that address on an emulated Spectrum.
TEST(SpectrumTape, HoldsAProgramFromTheLowestAddressTheLoaderServes) {
  const auto tape = zx_tape({image_of(0x5D94, {0xC9}), "x", 0xFFFF, 0});
  ASSERT_FALSE(tape.refused());
  EXPECT_EQ(slice(tape.bytes, 21 + 3 + 5, 11),
            (bytes{'2', '3', '9', '5', '5', 0x0E, 0, 0, 0x93, 0x5D, 0}));
}

TEST(MsxBload, MatchesThePublishedExample) {
  const auto file = msx_bload({image_of(0xC000, bytes(8, 0xC9)), "x", 0xC000, 0});
  EXPECT_EQ(file.bytes, (bytes{0xFE, 0x00, 0xC0, 0x07, 0xC0, 0x00, 0xC0, 0xC9, 0xC9, 0xC9, 0xC9,
                               0xC9, 0xC9, 0xC9, 0xC9}));
}

TEST(MsxCartridge, IsTheSmallestSizeThatHoldsTheImage) {
  const auto image =
      image_of(0x4000, {0x41, 0x42, 0x10, 0x40, 0,    0,    0,    0,    0,    0,    0,   0,
                        0,    0,    0,    0,    0x3E, 0x42, 0x32, 0x00, 0xC0, 0x18, 0xFE});
  const auto rom = msx_cartridge({image, "x", 0x4000, 0xFF});
  ASSERT_EQ(rom.bytes.size(), 8192u);
  EXPECT_EQ(slice(rom.bytes, 0, 25),
            (bytes{0x41, 0x42, 0x10, 0x40, 0,    0,    0,    0,    0,    0,    0,    0,   0,
                   0,    0,    0,    0x3E, 0x42, 0x32, 0x00, 0xC0, 0x18, 0xFE, 0xFF, 0xFF}));
  EXPECT_EQ(msx_cartridge({image_of(0x8000, {0x41, 0x42}), "x", 0, 0}).bytes.size(), 8192u);
  program_image larger = image_of(0x4000, {0x41, 0x42});
  larger.place(0x6000, bytes{0}, 1);
  EXPECT_EQ(msx_cartridge({larger, "x", 0, 0}).bytes.size(), 16384u);
  larger.place(0xBFFF, bytes{0}, 1);
  EXPECT_EQ(msx_cartridge({larger, "x", 0, 0}).bytes.size(), 32768u);
}

// HELLO.BIN, the two bytes 18 FE loaded and entered at #4000.
const bytes hello_header_start{0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x20, 0x20, 0x20, 0x42,
                               0x49, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02,
                               0x00, 0x00, 0x40, 0xFF, 0x02, 0x00, 0x00, 0x40};

TEST(AmsdosFile, MatchesThePublishedExample) {
  const auto file = amsdos_file({image_of(0x4000, {0x18, 0xFE}), "hello", 0x4000, 0});
  ASSERT_EQ(file.bytes.size(), 130u);
  EXPECT_EQ(slice(file.bytes, 0, 28), hello_header_start);
  EXPECT_EQ(slice(file.bytes, 28, 36), bytes(36, 0));
  EXPECT_EQ(slice(file.bytes, 64, 5), (bytes{0x02, 0x00, 0x00, 0x34, 0x04}));
  EXPECT_EQ(slice(file.bytes, 69, 59), bytes(59, 0));
  EXPECT_EQ(slice(file.bytes, 128, 2), (bytes{0x18, 0xFE}));
}

// The data-format disk: the directory entry in the first sector, the file from block 2. The
// entry's byte 13 holds the bytes used in the last record (cpmtools reads the exact size).
TEST(CpcDiskImage, HoldsTheFileInTheDataFormat) {
  const auto disk = cpc_disk_image({image_of(0x4000, {0x18, 0xFE}), "hello", 0x4000, 0});
  ASSERT_EQ(disk.bytes.size(), 0x100u + 40 * 0x1300);
  const std::string info(disk.bytes.begin(), disk.bytes.begin() + 34);
  EXPECT_EQ(info, "MV - CPCEMU Disk-File\r\nDisk-Info\r\n");
  EXPECT_EQ(slice(disk.bytes, 0x30, 4), (bytes{40, 1, 0x00, 0x13}));
  EXPECT_EQ(slice(disk.bytes, 0x110, 12), (bytes{0, 0, 0, 0, 2, 9, 0x4E, 0xE5, 0, 0, 0xC1, 2}));
  EXPECT_EQ(slice(disk.bytes, 0x200, 19),
            (bytes{0x00, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x20, 0x20, 0x20, 0x42, 0x49, 0x4E, 0x00,
                   0x02, 0x00, 0x02, 0x02, 0x00, 0x00}));
  EXPECT_EQ(slice(disk.bytes, 0x220, 32), bytes(32, 0xE5));
  // Block 2 is the fifth sector of track 0 (#C5).
  EXPECT_EQ(slice(disk.bytes, 0x200 + 4 * 0x200, 28), hello_header_start);
  // Sector #C1 of track 1.
  EXPECT_EQ(slice(disk.bytes, 0x100 + 0x1300 + 0x10, 2), (bytes{1, 0}));
}

// Each format refuses a program it cannot hold, naming itself first.
TEST(MachineFormats, RefuseWhatTheyCannotHold) {
  const program_image empty;
  const auto low = image_of(0x00FF, {0x41, 0x42});
  const auto below_loader = image_of(0x5D93, {0xC9});
  const auto at_c000 = image_of(0xC000, {0x41, 0x42});
  const auto no_header = image_of(0x4000, {0x42, 0x41});
  program_image too_large = image_of(0x8000, {0x41, 0x42});
  too_large.place(0xC000, bytes{0}, 1);
  struct refusal_case {
    const char* what;
    format_result result;
    const char* text;
  };
  const refusal_case cases[] = {
      {"bin of nothing", binary_image({empty, "x", 0, 0}), "bin: the program places no bytes"},
      {"com below #0100", cpm_program({low, "x", 0, 0}), "com: a CP/M program starts at #0100"},
      {"tap below #4000", zx_tape({low, "x", 0, 0}), "tap: the BASIC loader can load a"},
      {"tap below #5D94", zx_tape({below_loader, "x", 0, 0}),
       "tap: the BASIC loader can load a program at #5D94 or above (below it BASIC keeps the "
       "loader, its workspace and its stacks); the program places bytes at #5D93"},
      {"rom at #C000", msx_cartridge({at_c000, "x", 0, 0}), "rom: a cartridge starts at #4000"},
      {"rom without AB", msx_cartridge({no_header, "x", 0, 0}), "rom: a cartridge begins with"},
      {"rom past #BFFF", msx_cartridge({too_large, "x", 0, 0}), "rom: 16385 bytes from #8000"},
      {"amsdos long name", amsdos_file({at_c000, "ninechars", 0, 0}),
       "amsdos: NINECHARS.BIN cannot be an AMSDOS file name: the name before .BIN is 1 to 8"},
      {"amsdos bad name", amsdos_file({at_c000, "a.b", 0, 0}), "amsdos: A.B.BIN cannot be"},
      {"dsk bad name", cpc_disk_image({at_c000, "a b", 0, 0}), "dsk: A B.BIN cannot be"},
      {"dsk of nothing", cpc_disk_image({empty, "x", 0, 0}), "dsk: the program places no"},
      {"bload of nothing", msx_bload({empty, "x", 0, 0}), "bload: the program places no"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.result.bytes.empty()) << c.what;
    EXPECT_EQ(c.result.refusal.rfind(c.text, 0), 0u) << c.what << ": " << c.result.refusal;
  }
}

// A file its machine may not run as written is still built, with a warning that says why:
// CP/M enters a program at #0100 and refuses one that reaches its CCP (#E400 on a 64 KiB CP/M
// 2.2 system); MSX-BASIC's BLOAD loads into RAM, from #8000.
TEST(MachineFormats, WarnWhereTheMachineCannotRunTheFileAsWritten) {
  struct warning_case {
    const char* what;
    format_result result;
    std::vector<std::string> starts;  // how each warning begins; none expected when empty
  };
  const warning_case cases[] = {
      {"com at #0100", cpm_program({image_of(0x0100, {0xC9}), "x", 0, 0}), {}},
      {"com at #E3FF, the top",
       cpm_program({image_of(0xE3FF, {0xC9}), "x", 0, 0}),
       {"com: the program's lowest address is #E3FF, not #0100"}},
      {"com from #8000",
       cpm_program({image_of(0x8000, {0xC9}), "x", 0, 0}),
       {"com: the program's lowest address is #8000, not #0100: CP/M starts a program at #0100"}},
      {"bload at #8000", msx_bload({image_of(0x8000, {0xC9}), "x", 0, 0}), {}},
      {"bload at #7FFF",
       msx_bload({image_of(0x7FFF, {0xC9}), "x", 0, 0}),
       {"bload: the program places bytes from #7FFF, below #8000"}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.result.refused()) << c.what;
    ASSERT_EQ(c.result.warnings.size(), c.starts.size()) << c.what;
    for (std::size_t i = 0; i < c.starts.size(); ++i)
      EXPECT_EQ(c.result.warnings[i].rfind(c.starts[i], 0), 0u) << c.result.warnings[i];
  }
  program_image reaching_the_ccp = image_of(0x0100, {0xC3});
  reaching_the_ccp.place(0xE400, bytes{0xC9}, 2);
  const auto com = cpm_program({reaching_the_ccp, "x", 0, 0});
  EXPECT_EQ(com.bytes.size(), 0xE400u - 0x0100 + 1);
  EXPECT_EQ(com.warnings, (std::vector<std::string>{
                              "com: the program ends at #E400, beyond #E3FF, the top of a 64 KiB "
                              "CP/M 2.2 system's program area (its CCP starts at #E400): CP/M "
                              "will not load it"}));
}

}  // namespace
