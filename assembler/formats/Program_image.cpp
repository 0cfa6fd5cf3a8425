#include "formats/Program_image.h"

#include <algorithm>

template <class T>
program_image::zeroed_array<T> program_image::allocate() {
  void* memory = std::calloc(0x10000, sizeof(T));
  if (memory == nullptr) throw std::bad_alloc();
  return zeroed_array<T>(static_cast<T*>(memory));
}

void program_image::place(std::uint16_t address, std::span<const std::uint8_t> bytes,
                          std::uint32_t line) {
  if (bytes.empty()) return;
  if (owners_ == nullptr) {
    // Allocated on the first byte, so a run that places none pays nothing.
    bytes_ = allocate<std::uint8_t>();
    owners_ = allocate<owner>();
  }
  // The loop works on copies of the members: a byte stored may alias anything, so the compiler
  // would load each member again for every byte.
  owner* const owners = owners_.get();
  std::uint8_t* const image = bytes_.get();
  std::uint32_t block = block_;
  std::uint32_t newly_written = 0;
  std::uint16_t lowest = lowest_;
  std::uint16_t highest = highest_;
  // Bytes not placed right after the previous ones start a block, as does wrapping round.
  bool starts_block = block == 0 || address != next_address_;
  for (const std::uint8_t byte : bytes) {
    if (starts_block || address == 0) ++block;
    starts_block = false;
    owner& placed = owners[address];
    if (placed.line == 0) {
      ++newly_written;
      lowest = std::min(lowest, address);
      highest = std::max(highest, address);
    } else if (placed.block != block) {
      if (overlap_block_ == block && overlap_replaced_block_ == placed.block &&
          overlaps_.back().last + 1 == address)
        overlaps_.back().last = address;  // the last overlap grows
      else
        start_overlap(address, line, placed, block);
    }
    placed = {line, block};
    image[address] = byte;
    ++address;
  }
  block_ = block;
  next_address_ = address;
  written_count_ += newly_written;
  lowest_ = lowest;
  highest_ = highest;
}

// The byte at `address` of an earlier block is replaced, and not next to the last overlap.
void program_image::start_overlap(std::uint16_t address, std::uint32_t line, const owner& replaced,
                                  std::uint32_t block) {
  overlaps_.push_back({address, address, line, replaced.line});
  overlap_block_ = block;
  overlap_replaced_block_ = replaced.block;
}

std::vector<std::uint8_t> program_image::bytes(std::uint16_t first, std::uint16_t last,
                                               std::uint8_t fill) const {
  std::vector<std::uint8_t> result;
  if (last < first) return result;
  result.reserve(std::size_t{last} - first + 1);
  for (std::uint32_t a = first; a <= last; ++a)
    result.push_back(owners_ == nullptr || owners_[a].line == 0 ? fill : bytes_[a]);
  return result;
}

std::vector<program_image::block> program_image::blocks() const {
  std::vector<block> result;
  if (empty()) return result;
  for (std::uint32_t a = lowest_; a <= highest_; ++a) {
    if (owners_[a].line == 0) continue;
    const bool continues = !result.empty() && result.back().last + 1u == a;
    if (continues)
      result.back().last = static_cast<std::uint16_t>(a);
    else
      result.push_back(
          {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a), owners_[a].line});
  }
  return result;
}
