/*
 * Builds a CPCEMU disk image around the AMSDOS file. file_system lays out the CP/M data-format
 * area as one run of logical sectors: the directory in blocks 0 and 1, the file from block 2.
 * cpc_disk_image wraps that area in the container's disk header and one Track-Info block per
 * track, slicing the area track by track. A refusal of the AMSDOS file, which begins with "dsk",
 * is returned as it stands.
 */
#include "formats/Cpc_disk_image.h"

#include <algorithm>
#include <cstring>

#include "formats/Amsdos_file.h"

namespace {

constexpr std::size_t tracks = 40;
constexpr std::size_t sectors = 9;
constexpr std::size_t sector_size = 512;
constexpr std::uint8_t first_sector_id = 0xC1;
constexpr std::size_t block_size = 1024;
constexpr std::size_t record_size = 128;
constexpr std::size_t first_data_block = 2;  // blocks 0 and 1 hold the directory
constexpr std::size_t directory_entry_size = 32;
constexpr std::size_t blocks_per_entry = 16;
// Gives 128 records per entry: 16 blocks of 1024 bytes, split into 128-byte records.
constexpr std::size_t records_per_entry = blocks_per_entry * block_size / record_size;
constexpr std::uint8_t unused = 0xE5;

// The CP/M file system of the data format: its logical sectors one after the other.
std::vector<std::uint8_t> file_system(const std::vector<std::uint8_t>& file,
                                      const std::string& name) {
  // Every byte starts as #E5, so directory entries past those written read as unused.
  std::vector<std::uint8_t> area(tracks * sectors * sector_size, unused);
  const std::size_t records = (file.size() + record_size - 1) / record_size;
  const std::size_t blocks = (file.size() + block_size - 1) / block_size;
  // Each entry (an extent) maps up to 16 blocks, and an empty file still gets one entry. Example:
  // a 3128-byte file gives 25 records, 4 blocks and 1 entry, with byte 13 = 56, byte 15 = 25 and
  // blocks 2 to 5.
  const std::size_t entries =
      std::max<std::size_t>(1, (blocks + blocks_per_entry - 1) / blocks_per_entry);
  for (std::size_t k = 0; k < entries; ++k) {
    std::uint8_t* entry = area.data() + k * directory_entry_size;
    std::memset(entry, 0, directory_entry_size);
    std::memcpy(entry + 1, name.data(), 11);
    entry[12] = static_cast<std::uint8_t>(k);
    // The bytes used in the last record, as cpmtools writes them, so readers give the exact size.
    if (k + 1 == entries) entry[13] = static_cast<std::uint8_t>(file.size() % record_size);
    entry[15] =
        static_cast<std::uint8_t>(std::min(records_per_entry, records - k * records_per_entry));
    for (std::size_t b = 0; b < blocks_per_entry && k * blocks_per_entry + b < blocks; ++b)
      entry[16 + b] = static_cast<std::uint8_t>(first_data_block + k * blocks_per_entry + b);
  }
  std::copy(file.begin(), file.end(), area.begin() + first_data_block * block_size);
  return area;
}

void append_text(std::vector<std::uint8_t>& out, std::string_view text, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i)
    out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

}  // namespace

format_result cpc_disk_image(const format_inputs& in) {
  const format_result file = amsdos_file(in, "dsk");
  if (file.refused()) return file;
  // The directory names the file as its header does.
  const auto area =
      file_system(file.bytes, std::string(file.bytes.begin() + 1, file.bytes.begin() + 12));
  std::vector<std::uint8_t> out;
  append_text(out, "MV - CPCEMU Disk-File\r\nDisk-Info\r\n", 34);
  append_text(out, "Brismore", 14);
  out.push_back(tracks);
  out.push_back(1);  // sides
  append_word(out, 0x100 + sectors * sector_size);
  out.resize(0x100, 0);
  for (std::size_t t = 0; t < tracks; ++t) {
    const std::size_t track_start = out.size();
    append_text(out, "Track-Info\r\n", 16);
    // The bytes are the track number, side 0, two unused bytes, sector size code 2 (128 << 2 =
    // 512), the sector count, the gap length and the filler byte.
    out.insert(out.end(), {static_cast<std::uint8_t>(t), 0, 0, 0, 2, sectors, 0x4E, unused});
    for (std::size_t s = 0; s < sectors; ++s)
      out.insert(out.end(), {static_cast<std::uint8_t>(t), 0,
                             static_cast<std::uint8_t>(first_sector_id + s), 2, 0, 0, 0, 0});
    // Pads the track header to #100 bytes, the size the disk header's track size #1300 counts on.
    out.resize(track_start + 0x100, 0);
    const auto track_data = area.begin() + static_cast<std::ptrdiff_t>(t * sectors * sector_size);
    out.insert(out.end(), track_data, track_data + sectors * sector_size);
  }
  return {std::move(out), {}};
}
