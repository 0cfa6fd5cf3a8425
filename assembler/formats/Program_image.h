// The program image: the bytes the final pass placed, by address, a later byte at an address
// replacing an earlier one (as loading the object file does). It remembers which source line
// placed each byte, so it can name the blocks of the memory map and every overlap, and which
// placed block (bytes placed one after the other at consecutive addresses, as an ORG starts one)
// each byte came from, so that an overlap is one per pair of blocks, not one per line.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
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
  // Consecutive addresses where one placed block replaced bytes of one earlier block: `line`
  // placed the first replacing byte, `replaced_line` the first byte replaced.
  struct overlap {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t line = 0;
    std::uint32_t replaced_line = 0;
    bool operator==(const overlap&) const = default;
  };

  // Places a line's bytes at address, address + 1, ... (wrapping past FFFF); `line` counts
  // from 1.
  void place(std::uint16_t address, std::span<const std::uint8_t> bytes, std::uint32_t line);

  bool empty() const { return written_count_ == 0; }
  // The number of distinct addresses written.
  std::uint32_t size() const { return written_count_; }
  // The lowest and highest address written; only meaningful when not empty.
  std::uint16_t lowest() const { return lowest_; }
  std::uint16_t highest() const { return highest_; }
  bool written(std::uint16_t address) const { return !empty() && owners_[address].line != 0; }
  // The bytes from `first` to `last` inclusive, `fill` where nothing was written.
  std::vector<std::uint8_t> bytes(std::uint16_t first, std::uint16_t last, std::uint8_t fill) const;
  // The blocks in address order.
  std::vector<block> blocks() const;
  // Every overlap in the order the lines placed them.
  const std::vector<overlap>& overlaps() const { return overlaps_; }

 private:
  // Who placed the byte at an address: the line (0 where nothing was written) and the placed
  // block.
  struct owner {
    std::uint32_t line;
    std::uint32_t block;
  };
  // One entry per address, from calloc: its pages are the system's zero pages until a byte is
  // placed there, so a small program does not touch 576 KiB of fresh memory (on this machine
  // a first touch costs 10-15 microseconds a page: about 2 ms of a 2,000-line run's 7).
  struct free_memory {
    void operator()(void* memory) const { std::free(memory); }
  };
  template <class T>
  using zeroed_array = std::unique_ptr<T[], free_memory>;
  template <class T>
  static zeroed_array<T> allocate();
  void start_overlap(std::uint16_t address, std::uint32_t line, const owner& replaced,
                     std::uint32_t block);
  zeroed_array<std::uint8_t> bytes_;
  zeroed_array<owner> owners_;
  std::vector<overlap> overlaps_;
  std::uint32_t block_ = 0;  // the block being placed, counted from 1
  std::uint16_t next_address_ = 0;
  // The blocks of the last overlap: the one replacing and the one replaced (0 before the first,
  // as no block is 0).
  std::uint32_t overlap_block_ = 0;
  std::uint32_t overlap_replaced_block_ = 0;
  std::uint32_t written_count_ = 0;
  std::uint16_t lowest_ = 0xFFFF;
  std::uint16_t highest_ = 0;
};
