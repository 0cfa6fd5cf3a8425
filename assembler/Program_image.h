// The program image: the bytes the final pass placed, by address, a later byte at an address
// replacing an earlier one (as loading the object file does). It remembers which source line
// placed each byte, so it can name the blocks of the memory map and every overlap.
#pragma once

#include <cstdint>
#include <vector>

class program_image {
 public:
  // Consecutive written addresses, with the line that placed the first of them.
  struct block {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t line = 0;
    std::uint32_t size() const { return std::uint32_t{last} - first + 1u; }
  };
  // Consecutive addresses where `line` replaced bytes that `replaced_line` had placed.
  struct overlap {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t line = 0;
    std::uint32_t replaced_line = 0;
    bool operator==(const overlap&) const = default;
  };

  // Places one byte; `line` counts from 1.
  void place(std::uint16_t address, std::uint8_t byte, std::uint32_t line);

  bool empty() const { return written_count_ == 0; }
  // The number of distinct addresses written.
  std::uint32_t size() const { return written_count_; }
  // The lowest and highest address written; only meaningful when not empty.
  std::uint16_t lowest() const { return lowest_; }
  std::uint16_t highest() const { return highest_; }
  bool written(std::uint16_t address) const { return !empty() && lines_[address] != 0; }
  // The bytes from `first` to `last` inclusive, `fill` where nothing was written.
  std::vector<std::uint8_t> bytes(std::uint16_t first, std::uint16_t last, std::uint8_t fill) const;
  // The blocks in address order.
  std::vector<block> blocks() const;
  // Every overlap in the order the lines placed them.
  const std::vector<overlap>& overlaps() const { return overlaps_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> lines_;  // 0 where nothing was written
  std::vector<overlap> overlaps_;
  std::uint32_t written_count_ = 0;
  std::uint16_t lowest_ = 0xFFFF;
  std::uint16_t highest_ = 0;
};
