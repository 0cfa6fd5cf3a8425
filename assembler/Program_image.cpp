#include "Program_image.h"

template <class T>
program_image::zeroed_array<T> program_image::allocate() {
  // calloc hands back zeroed memory, so every line starts at 0 (unwritten) with no extra pass.
  // 0x10000 entries cover every 16-bit address.
  void* memory = std::calloc(0x10000, sizeof(T));
  if (memory == nullptr) throw std::bad_alloc();
  return zeroed_array<T>(static_cast<T*>(memory));
}

void program_image::place(std::uint16_t address, std::uint8_t byte, std::uint32_t line) {
  if (lines_ == nullptr) {
    // Allocated on the first byte, so a run that places none pays nothing.
    bytes_ = allocate<std::uint8_t>();
    lines_ = allocate<std::uint32_t>();
    blocks_ = allocate<std::uint32_t>();
  }
  // A byte not placed right after the previous one starts a block, as does wrapping round.
  if (block_ == 0 || address != next_address_ || address == 0) ++block_;
  next_address_ = static_cast<std::uint16_t>(address + 1);
  std::uint32_t& owner = lines_[address];
  std::uint32_t& owner_block = blocks_[address];
  if (owner == 0) {
    ++written_count_;
    if (address < lowest_) lowest_ = address;
    if (address > highest_) highest_ = address;
  } else if (owner_block != block_) {
    overlap* last = overlaps_.empty() ? nullptr : &overlaps_.back();
    // Block 3 rewriting 0x100, 0x101 and 0x102 of block 1 gives a single overlap from 0x100 to
    // 0x102.
    if (last != nullptr && overlap_block_ == block_ && overlap_replaced_block_ == owner_block &&
        last->last + 1 == address) {
      last->last = address;
    } else {
      overlaps_.push_back({address, address, line, owner});
      overlap_block_ = block_;
      overlap_replaced_block_ = owner_block;
    }
  }
  owner = line;
  owner_block = block_;
  bytes_[address] = byte;
}

std::vector<std::uint8_t> program_image::bytes(std::uint16_t first, std::uint16_t last,
                                               std::uint8_t fill) const {
  std::vector<std::uint8_t> result;
  if (last < first) return result;
  // The count is computed in size_t because 0 to 0xFFFF gives 65536, which does not fit in 16
  // bits.
  result.reserve(std::size_t{last} - first + 1);
  // A 32-bit counter lets the loop end when last is 0xFFFF.
  for (std::uint32_t a = first; a <= last; ++a)
    result.push_back(lines_ == nullptr || lines_[a] == 0 ? fill : bytes_[a]);
  return result;
}

std::vector<program_image::block> program_image::blocks() const {
  std::vector<block> result;
  if (empty()) return result;
  for (std::uint32_t a = lowest_; a <= highest_; ++a) {
    if (lines_[a] == 0) continue;
    // Blocks here are runs of written addresses, whatever the placement blocks were; each one
    // takes the line of its first address.
    const bool continues = !result.empty() && result.back().last + 1u == a;
    if (continues)
      result.back().last = static_cast<std::uint16_t>(a);
    else
      result.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(a), lines_[a]});
  }
  return result;
}
