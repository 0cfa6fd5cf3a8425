// An index from short texts (mnemonics, operand patterns: at most 16 bytes) to small records,
// built once and then only read. Each key holds its text as two machine words, so a look-up
// hashes, probes and compares words and never reads a stored text: the instruction directory
// answers two of these look-ups for nearly every source line, in passes 1 and 4 (callgrind
// against a std::unordered_map of strings: typical 338.7 M -> 302.7 M instructions, small
// 9.79 M -> 8.63 M).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "instructions/Short_text.h"

template <class Data>
class short_text_index {
 public:
  static constexpr std::size_t longest = 16;

  // Room for `count` texts, set once before the first insert. At most a quarter of the slots
  // is taken, so a miss (most operand patterns the parser tries are) mostly ends at its first
  // slot (callgrind, typical: 0.6 M instructions fewer than with half the slots taken).
  void size_for(std::size_t count) {
    keys_.reserve(count);
    const std::size_t slot_count = std::max<std::size_t>(4, std::bit_ceil(count * 4));
    slots_.assign(slot_count, 0);
    shift_ = 64 - std::countr_zero(slot_count);
  }

  // Adds a text that is not present yet, within the room set by size_for.
  void insert(std::string_view text, const Data& data) {
    const std::size_t count = keys_.size();
    if (text.size() > longest || count * 2 + 2 > slots_.size())
      throw std::logic_error("short_text_index: text too long or index full");
    const key k = key_of(text, data);
    // A text already present is found by the probe and now names the new key.
    slots_[probe(k)] = static_cast<std::uint16_t>(count + 1);
    keys_.push_back(k);
  }

  // The index of `count` texts at once, text_of(i) -> data_of(i) for each i below `count`, no
  // text twice: what size_for and `count` inserts make, in one loop that keeps the slots in a
  // local pointer (callgrind, one-line program: indexing the directory's forms 119 K -> 88 K
  // instructions).
  template <class TextOf, class DataOf>
  void build(std::size_t count, const TextOf& text_of, const DataOf& data_of) {
    size_for(count);
    std::uint16_t* const slot_table = slots_.data();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view text = text_of(i);
      if (text.size() > longest) throw std::logic_error("short_text_index: text too long");
      const key k = key_of(text, data_of(i));
      std::size_t slot = home_of(k);
      while (slot_table[slot] != 0) slot = (slot + 1) & mask;
      slot_table[slot] = static_cast<std::uint16_t>(i + 1);
      keys_.push_back(k);
    }
  }

  const Data* find(std::string_view text) const {
    if (text.size() > longest || slots_.empty()) return nullptr;
    const key k = key_of(text, Data{});
    const std::uint16_t entry = slots_[probe(k)];
    return entry == 0 ? nullptr : &keys_[entry - 1u].data;
  }

 private:
  struct key {
    std::uint64_t low;
    std::uint64_t high;
    std::uint8_t length;
    Data data;
  };

  static key key_of(std::string_view text, const Data& data) {
    const std::size_t n = text.size();
    const std::uint64_t low = n == 0 ? 0 : load_up_to_8(text.data(), std::min<std::size_t>(n, 8));
    const std::uint64_t high = n > 8 ? load_up_to_8(text.data() + 8, n - 8) : 0;
    return {low, high, static_cast<std::uint8_t>(n), data};
  }

  // The first slot a key's text may be in.
  std::size_t home_of(const key& k) const {
    const std::uint64_t h =
        (k.low ^ (k.high + k.length) * 0x9E3779B97F4A7C15u) * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<std::size_t>(h >> shift_);
  }

  // The slot holding the key's text, or the empty slot where it would go.
  std::size_t probe(const key& k) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = home_of(k);
    for (std::uint16_t entry; (entry = slots_[slot]) != 0; slot = (slot + 1) & mask) {
      const key& other = keys_[entry - 1u];
      if (other.low == k.low && other.high == k.high && other.length == k.length) break;
    }
    return slot;
  }

  std::vector<key> keys_;
  std::vector<std::uint16_t> slots_;  // position in keys_ + 1; 0 is an empty slot
  int shift_ = 64;
};
