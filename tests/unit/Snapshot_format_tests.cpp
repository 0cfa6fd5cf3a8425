// The snapshots: the .sna header against its published worked example, the .z80 header and its
// compression against the format's rules, where the stack goes, and the programs each snapshot
// cannot hold. The formats tests read the files back with Debian's tools and run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Image_bytes.h"
#include "formats/Cpc_snapshot.h"
#include "formats/Program_image.h"
#include "formats/Zx_snapshot.h"

namespace {

using image_bytes::bytes;
using image_bytes::image_of;
using image_bytes::slice;

std::uint16_t word_at(const bytes& b, std::size_t offset) {
  return static_cast<std::uint16_t>(b[offset] | b[offset + 1] << 8);
}

constexpr std::size_t sna_header = 27, z80_header = 30, cpc_header = 256;
// The published example's program: DI, LD A,2, OUT (#FE),A, JR $ at #8000.
const bytes border_program{0xF3, 0x3E, 0x02, 0xD3, 0xFE, 0x18, 0xFE};

TEST(SpectrumSna, MatchesThePublishedExample) {
  const auto sna = zx_sna_snapshot({image_of(0x8000, border_program), "x", 0x8000, 0});
  ASSERT_FALSE(sna.refused()) << sna.refusal;
  ASSERT_EQ(sna.bytes.size(), 49179u);
  EXPECT_EQ(slice(sna.bytes, 0, sna_header),
            (bytes{0x3F, 0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0,    0,   0,
                   0,    0x3A, 0x5C, 0, 0, 0x00, 0x00, 0, 0, 0xFE, 0xFF, 0x01, 0x07}));
  EXPECT_EQ(slice(sna.bytes, 0x401B, 7), border_program);
  EXPECT_EQ(slice(sna.bytes, 0xC019, 2), (bytes{0x00, 0x80}));  // PC at #FFFE
  EXPECT_EQ(slice(sna.bytes, sna_header, 0x4000), bytes(0x4000, 0));
}

// The .z80 header of the same machine after the .sna's RETN, field by field as the format's
// table lays them out; the fields not listed (other registers, IFF1, IFF2) are 0.
TEST(SpectrumZ80, HeaderHoldsTheStateAfterTheSnaStarts) {
  const auto z80 = zx_z80_snapshot({image_of(0x8000, border_program), "x", 0x8003, 0});
  ASSERT_FALSE(z80.refused()) << z80.refusal;
  struct field {
    const char* name;
    std::size_t offset;
    std::size_t size;
    std::uint16_t value;
  };
  const field fields[] = {
      {"PC", 6, 2, 0x8003},  {"SP: #FFFE + 2", 8, 2, 0x0000},
      {"I", 10, 1, 0x3F},    {"border 7 in bits 1-3, compressed (bit 5)", 12, 1, 0x2E},
      {"IY", 23, 2, 0x5C3A}, {"interrupt mode 1", 29, 1, 0x01},
  };
  bytes expected(z80_header, 0);
  for (const auto& f : fields) {
    expected[f.offset] = static_cast<std::uint8_t>(f.value & 0xFF);
    if (f.size == 2) expected[f.offset + 1] = static_cast<std::uint8_t>(f.value >> 8);
  }
  EXPECT_EQ(slice(z80.bytes, 0, z80_header), expected);
}

// The compressed RAM of a program whose pattern sits at #4000, the rest zero but for the start
// address #4000 at #FFFE: the pattern's encoding, the zeros in runs of at most 255 (the low byte
// of the start address among them), the address's high byte and the end marker.
bytes expected_z80_memory(const bytes& encoded_pattern, std::size_t pattern_size) {
  bytes out = encoded_pattern;
  std::size_t zeros = 0xFFFF - (0x4000 + pattern_size);
  for (; zeros >= 255; zeros -= 255) out.insert(out.end(), {0xED, 0xED, 0xFF, 0x00});
  if (zeros >= 5)
    out.insert(out.end(), {0xED, 0xED, static_cast<std::uint8_t>(zeros), 0x00});
  else
    out.insert(out.end(), zeros, 0x00);
  out.insert(out.end(), {0x40, 0x00, 0xED, 0xED, 0x00});
  return out;
}

bytes repeated(std::size_t n, std::uint8_t b, const bytes& tail) {
  bytes out(n + tail.size(), b);
  std::copy(tail.begin(), tail.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
  return out;
}

TEST(SpectrumZ80, CompressesRunsAndEdBytesByTheFormatsRules) {
  struct compression_case {
    const char* what;
    bytes pattern;
    bytes encoded;
  };
  const compression_case cases[] = {
      {"four equal bytes stay as they are",
       repeated(4, 0x12, {0x34}),
       {0x12, 0x12, 0x12, 0x12, 0x34}},
      {"five equal bytes are a run", repeated(5, 0x12, {0x34}), {0xED, 0xED, 0x05, 0x12, 0x34}},
      {"a run holds at most 255",
       repeated(300, 0x12, {0x34}),
       {0xED, 0xED, 0xFF, 0x12, 0xED, 0xED, 0x2D, 0x12, 0x34}},
      {"what a full run leaves may be too short for one",
       repeated(258, 0x12, {0x34}),
       {0xED, 0xED, 0xFF, 0x12, 0x12, 0x12, 0x12, 0x34}},
      {"a single ED stays", {0xED, 0x34, 0xED, 0x34}, {0xED, 0x34, 0xED, 0x34}},
      {"two ED bytes are a run", repeated(2, 0xED, {0x34}), {0xED, 0xED, 0x02, 0xED, 0x34}},
      {"three ED bytes too", repeated(3, 0xED, {0x34}), {0xED, 0xED, 0x03, 0xED, 0x34}},
      {"the byte after a single ED never starts a run",
       repeated(1, 0xED, repeated(6, 0x12, {0x34})),
       {0xED, 0x12, 0xED, 0xED, 0x05, 0x12, 0x34}},
  };
  for (const auto& c : cases) {
    const auto z80 = zx_z80_snapshot({image_of(0x4000, c.pattern), "x", 0x4000, 0});
    ASSERT_FALSE(z80.refused()) << c.what;
    EXPECT_EQ(slice(z80.bytes, z80_header, z80.bytes.size() - z80_header),
              expected_z80_memory(c.encoded, c.pattern.size()))
        << c.what;
  }
}

// The start address goes into the highest word from #FFFE down that the image leaves free, at
// any address; the program starts with SP two above it.
TEST(Snapshots, KeepTheStackInTheHighestFreeWord) {
  struct stack_case {
    const char* what;
    std::vector<std::pair<std::uint16_t, bytes>> placed;  // beside the program at #8000
    std::uint16_t word;
  };
  const stack_case cases[] = {
      {"the top of memory free", {}, 0xFFFE},
      {"the last byte written", {{0xFFFF, {0xC9}}}, 0xFFFD},
      {"the last two bytes written", {{0xFFFE, {0xC9, 0xC9}}}, 0xFFFC},
      {"a gap of one byte is no word", {{0xFFFC, {0xC9}}, {0xFFFE, {0xC9, 0xC9}}}, 0xFFFA},
  };
  for (const auto& c : cases) {
    program_image image = image_of(0x8000, {0x00});
    for (const auto& [address, code] : c.placed) image.place(address, code, 2);
    const format_inputs in{image, "x", 0x8000, 0};
    const auto sna = zx_sna_snapshot(in);
    ASSERT_FALSE(sna.refused()) << c.what;
    EXPECT_EQ(word_at(sna.bytes, 23), c.word) << c.what;
    EXPECT_EQ(word_at(sna.bytes, sna_header + c.word - 0x4000), 0x8000) << c.what;
    const auto z80 = zx_z80_snapshot(in);
    EXPECT_EQ(word_at(z80.bytes, 8), static_cast<std::uint16_t>(c.word + 2)) << c.what;
    const auto cpc = cpc_snapshot(in);
    EXPECT_EQ(word_at(cpc.bytes, 0x21), static_cast<std::uint16_t>(c.word + 2)) << c.what;
    // The CPC's header holds PC; the free word keeps the fill.
    EXPECT_EQ(word_at(cpc.bytes, cpc_header + c.word), 0) << c.what;
  }
  // The lowest word the Spectrum's RAM offers, and the CPC's.
  program_image full = image_of(0x4002, bytes(0xBFFE, 0xC9));
  EXPECT_EQ(word_at(zx_sna_snapshot({full, "x", 0x4002, 0}).bytes, 23), 0x4000);
  full.place(0x0002, bytes(0x3FFE, 0xC9), 2);
  full.place(0x4000, bytes{0xC9, 0xC9}, 3);
  EXPECT_EQ(word_at(cpc_snapshot({full, "x", 0x4002, 0}).bytes, 0x21), 0x0002);
}

// The CPC snapshot's RAM is the whole image, gaps filled, below #4000 too.
TEST(CpcSnapshot, HoldsTheWholeRamAfterItsHeader) {
  program_image image = image_of(0x0100, {0x11, 0x22});
  image.place(0xC000, bytes{0x33}, 2);
  const auto cpc = cpc_snapshot({image, "x", 0x0100, 0xE5});
  ASSERT_EQ(cpc.bytes.size(), cpc_header + 0x10000u);
  EXPECT_EQ(slice(cpc.bytes, cpc_header + 0x00FF, 4), (bytes{0xE5, 0x11, 0x22, 0xE5}));
  EXPECT_EQ(cpc.bytes[cpc_header + 0xC000], 0x33);
  EXPECT_EQ(word_at(cpc.bytes, 0x23), 0x0100);
}

TEST(Snapshots, RefuseWhatTheyCannotHold) {
  const program_image empty;
  const auto below_ram = image_of(0x3FFF, {0xC9, 0xC9});
  // Every word from `lowest` up has a byte written (every other address).
  const auto no_free_word_from = [](std::uint32_t lowest) {
    program_image image;
    for (std::uint32_t a = lowest + 1; a <= 0xFFFF; a += 2)
      image.place(static_cast<std::uint16_t>(a), bytes{0}, 1);
    return image;
  };
  const auto no_free_spectrum_word = no_free_word_from(0x4000);
  const auto no_free_cpc_word = no_free_word_from(0x0000);
  const auto at_8000 = image_of(0x8000, {0xC9});
  struct refusal_case {
    const char* what;
    format_result result;
    std::string text;
  };
  const refusal_case cases[] = {
      {"sna of nothing", zx_sna_snapshot({empty, "x", 0, 0}), "sna: the program places no bytes"},
      {"sna below #4000", zx_sna_snapshot({below_ram, "x", 0x4000, 0}),
       "sna: a snapshot holds the RAM from #4000; the program places bytes at #3FFF"},
      {"sna without a free word", zx_sna_snapshot({no_free_spectrum_word, "x", 0x4001, 0}),
       "sna: a snapshot needs two consecutive bytes the program leaves free for its stack, and "
       "from #4000 to #FFFF the program leaves none"},
      {"z80 below #4000", zx_z80_snapshot({below_ram, "x", 0x4000, 0}),
       "z80: a snapshot holds the RAM from #4000; the program places bytes at #3FFF"},
      {"z80 without a free word", zx_z80_snapshot({no_free_spectrum_word, "x", 0x4001, 0}),
       "z80: a snapshot needs two consecutive bytes the program leaves free for its stack, and "
       "from #4000 to #FFFF the program leaves none"},
      {"z80 entered at 0", zx_z80_snapshot({at_8000, "x", 0x0000, 0}),
       "z80: a version-1 snapshot cannot start a program at #0000 (a PC of 0 marks a later "
       "version)"},
      {"cpcsna of nothing", cpc_snapshot({empty, "x", 0, 0}),
       "cpcsna: the program places no bytes"},
      {"cpcsna without a free word", cpc_snapshot({no_free_cpc_word, "x", 0x4001, 0}),
       "cpcsna: a snapshot needs two consecutive bytes the program leaves free for its stack, and "
       "from #0000 to #FFFF the program leaves none"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.result.bytes.empty()) << c.what;
    EXPECT_EQ(c.result.refusal, c.text) << c.what;
  }
  // Entered at 0, the .sna holds the program: its start address is on the stack.
  EXPECT_FALSE(zx_sna_snapshot({at_8000, "x", 0x0000, 0}).refused());
  // Bytes below #4000 are RAM on the CPC.
  EXPECT_FALSE(cpc_snapshot({below_ram, "x", 0x3FFF, 0}).refused());
}

}  // namespace
