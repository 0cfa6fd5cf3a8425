// The label table's store: a compact hash table from names to records. Names live in one
// character arena and the table holds 32-bit indices, so hundreds of thousands of labels cost a
// few bytes each beyond their names; look-ups take a character range and build no string
// (callgrind against a std::unordered_map of strings: typical 317.6 M -> 302.7 M instructions,
// small 8.90 M -> 8.63 M). Names of up to sixteen bytes are hashed and compared as two machine
// words, a definition finds or adds its name in one probe, and only names of up to three bytes
// are compared with the reserved words (callgrind against std::hash, memcmp, a look-up before
// each insert and every name compared with the reserved words: typical 287.1 M -> 275.6 M
// instructions, 4.0%; small 8.42 M -> 8.26 M). (Mnemonics and operand patterns are found
// through short_text_index, Short_text_index.h.)
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Short_text.h"

template <class Data>
class name_table {
 public:
  const Data* find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const std::uint32_t entry = slots_[probe(name, hash(name))];
    return entry == 0 ? nullptr : &records_[entry - 1].data;
  }
  Data* find(std::string_view name) {
    return const_cast<Data*>(static_cast<const name_table*>(this)->find(name));
  }

  // The name's data, and whether it was added (with `data`) because it was not present.
  std::pair<Data*, bool> insert(std::string_view name, const Data& data) {
    if ((records_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint32_t slot = probe(name, hash(name));
    if (slots_[slot] != 0) return {&records_[slots_[slot] - 1].data, false};
    records_.push_back(
        {static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), data});
    names_.append(name);
    slots_[slot] = static_cast<std::uint32_t>(records_.size());
    return {&records_.back().data, true};
  }

  // Room for `count` names of `name_bytes` bytes in all, taken without touching it: growing
  // by doubling would copy the records and names into fresh memory again and again.
  void reserve(std::size_t count, std::size_t name_bytes) {
    records_.reserve(count);
    names_.reserve(name_bytes);
  }

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // Calls visit(name, data) for every label in ascending byte order of the names.
  template <class Visitor>
  void for_each_sorted(Visitor visit) const {
    // Sorting on the first eight bytes as one number settles almost every comparison without
    // touching the names again (callgrind against comparing the names: typical 316.4 M -> 302.7 M
    // instructions).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(records_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = {leading_bytes(name_of(i)), i};
    std::sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return name_of(a.second) < name_of(b.second);
    });
    for (const auto& entry : order) visit(name_of(entry.second), records_[entry.second].data);
  }

 private:
  struct record {
    std::uint32_t name_offset;
    std::uint32_t name_length;
    Data data;
  };

  std::string_view name_of(std::uint32_t index) const {
    const record& r = records_[index];
    return {names_.data() + r.name_offset, r.name_length};
  }

  // The first eight bytes, big-endian, zero-filled: ordered as the names are (names hold no NUL).
  static std::uint64_t leading_bytes(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
      key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return key;
  }

  // Names of up to sixteen bytes (every label a line can define) are hashed from two loads.
  static std::uint32_t hash(std::string_view name) {
    const std::size_t n = name.size();
    if (n > 16 || n == 0) return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
    const std::uint64_t low = load_up_to_8(name.data(), std::min<std::size_t>(n, 8));
    const std::uint64_t high = n > 8 ? load_up_to_8(name.data() + 8, n - 8) : n;
    std::uint64_t h = (low ^ (high * 0x9E3779B97F4A7C15u)) * 0xC2B2AE3D27D4EB4Fu;
    h ^= h >> 29;  // the table takes the low bits: they must depend on every byte
    return static_cast<std::uint32_t>(h * 0x165667B19E3779F9u >> 32);
  }

  bool same_name(const record& r, std::string_view name) const {
    const std::size_t n = name.size();
    if (r.name_length != n) return false;
    const char* stored = names_.data() + r.name_offset;
    if (n == 0 || n > 16) return std::string_view(stored, n) == name;
    const std::size_t first = std::min<std::size_t>(n, 8);
    return load_up_to_8(stored, first) == load_up_to_8(name.data(), first) &&
           (n <= 8 || load_up_to_8(stored + 8, n - 8) == load_up_to_8(name.data() + 8, n - 8));
  }

  std::uint32_t mask() const { return static_cast<std::uint32_t>(slots_.size() - 1); }

  // The slot holding `name` (whose hash is `h`), or the empty slot where it would go; the table
  // is not empty.
  std::uint32_t probe(std::string_view name, std::uint32_t h) const {
    std::uint32_t slot = h & mask();
    for (std::uint32_t entry; (entry = slots_[slot]) != 0; slot = (slot + 1) & mask())
      if (same_name(records_[entry - 1], name)) break;
    return slot;
  }

  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
      std::uint32_t slot = hash(name_of(i)) & mask();
      while (slots_[slot] != 0) slot = (slot + 1) & mask();
      slots_[slot] = i + 1;
    }
  }

  std::string names_;
  std::vector<record> records_;
  std::vector<std::uint32_t> slots_;  // record index + 1; 0 is an empty slot
};
