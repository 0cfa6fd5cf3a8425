// The label table's store: a compact hash table from names to records. Names live in one
// character arena and the table holds 32-bit indices, so hundreds of thousands of labels cost a
// few bytes each beyond their names; look-ups take a character range and build no string.
// (Mnemonics and operand patterns are found through short_text_index, Short_text_index.h.)
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    return entry == 0 ? nullptr : &records_[record_of(entry)].data;
  }
  Data* find(std::string_view name) {
    return const_cast<Data*>(static_cast<const name_table*>(this)->find(name));
  }

  // Adds a name that is not present yet.
  Data& insert(std::string_view name, const Data& data) {
    if ((records_.size() + 1) * 2 > slots_.size()) grow();
    records_.push_back(
        {static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), data});
    names_.append(name);
    const std::uint32_t h = hash(name);
    slots_[probe(name, h)] = slot_entry(h, records_.size() - 1);
    return records_.back().data;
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
    // touching the names again.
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

  // Eight bytes at a time: labels are mostly under 16 bytes, and one is hashed on nearly every
  // source line.
  static std::uint32_t hash(std::string_view name) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
    std::uint64_t h = name.size() * multiplier;
    const char* p = name.data();
    std::size_t n = name.size();
    for (; n > 8; p += 8, n -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      h = (h ^ word) * multiplier;
      h ^= h >> 29;
    }
    if (n > 0) h = (h ^ load_up_to_8(p, n)) * multiplier;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
  }

  // A slot holds the record index + 1 in the bits the slot number takes (the table is at most
  // half full, so it fits) and the name's hash in the bits above: most names that share a probe
  // sequence are told apart without reading their records.
  std::uint32_t mask() const { return static_cast<std::uint32_t>(slots_.size() - 1); }
  std::uint32_t slot_entry(std::uint32_t h, std::size_t record) const {
    return (h & ~mask()) | static_cast<std::uint32_t>(record + 1);
  }
  std::uint32_t record_of(std::uint32_t entry) const { return (entry & mask()) - 1; }

  // The slot holding `name` (whose hash is `h`), or the empty slot where it would go; the table
  // is not empty.
  std::uint32_t probe(std::string_view name, std::uint32_t h) const {
    const std::uint32_t tag = h & ~mask();
    std::uint32_t slot = h & mask();
    for (std::uint32_t entry; (entry = slots_[slot]) != 0; slot = (slot + 1) & mask())
      if ((entry & ~mask()) == tag && same_text(name_of(record_of(entry)), name)) break;
    return slot;
  }

  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
      const std::uint32_t h = hash(name_of(i));
      std::uint32_t slot = h & mask();
      while (slots_[slot] != 0) slot = (slot + 1) & mask();
      slots_[slot] = slot_entry(h, i);
    }
  }

  std::string names_;
  std::vector<record> records_;
  std::vector<std::uint32_t> slots_;  // see slot_entry(); 0 is an empty slot
};
