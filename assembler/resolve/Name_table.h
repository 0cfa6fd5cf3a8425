// The label table's store: a compact hash table from names to records. Names live in one
// character arena and the table holds 32-bit indices, so hundreds of thousands of labels cost a
// few bytes each beyond their names; look-ups take a character range and build no string
// (callgrind against a std::unordered_map of strings: typical 317.6 M -> 302.7 M instructions,
// small 8.90 M -> 8.63 M). A definition finds or adds its name in one probe. (Mnemonics and
// operand patterns are found through short_text_index, Short_text_index.h.)
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // Slots for `count` names at once: each doubling on the way would hash every name again.
  void reserve_slots(std::size_t count) {
    std::size_t size = 64;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) grow_to(size);
  }

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }

  // Calls visit(name, data) for every label in ascending byte order of the names.
  template <class Visitor>
  void for_each_sorted(Visitor visit) const {
    // Sorting on the first eight bytes as one number settles almost every comparison without
    // touching the names again (callgrind against comparing the names: typical 316.4 M -> 302.7 M
    // instructions); names that share them are put in order among themselves afterwards, so the
    // sort compares one number alone (typical 237.8 M -> 236.2 M).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(records_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = {leading_bytes(name_of(i)), i};
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto same_key = [](const auto& a, const auto& b) { return a.first == b.first; };
    for (auto tie = order.begin();
         (tie = std::adjacent_find(tie, order.end(), same_key)) != order.end();) {
      const auto key = tie->first;
      const auto end =
          std::find_if(tie, order.end(), [&](const auto& e) { return e.first != key; });
      std::sort(tie, end, [this](const auto& a, const auto& b) {
        return name_of(a.second) < name_of(b.second);
      });
      tie = end;
    }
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

  static std::uint32_t hash(std::string_view name) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
  }

  std::uint32_t mask() const { return static_cast<std::uint32_t>(slots_.size() - 1); }

  // The slot holding `name` (whose hash is `h`), or the empty slot where it would go; the table
  // is not empty.
  std::uint32_t probe(std::string_view name, std::uint32_t h) const {
    std::uint32_t slot = h & mask();
    for (std::uint32_t entry; (entry = slots_[slot]) != 0; slot = (slot + 1) & mask())
      if (name_of(entry - 1) == name) break;
    return slot;
  }

  void grow() { grow_to(slots_.empty() ? 64 : slots_.size() * 2); }
  void grow_to(std::size_t size) {
    slots_.assign(size, 0);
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
