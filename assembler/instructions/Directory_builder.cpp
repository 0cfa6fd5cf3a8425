#include "instructions/Directory_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "base/Error_catalogue.h"

namespace instruction_table {
namespace {

using Brismore_Asm_instruction_array_dll::longest_mnemonic;
using Brismore_Asm_instruction_array_dll::longest_opcode_pattern;
using Brismore_Asm_instruction_array_dll::longest_operand_pattern;
using Brismore_Asm_instruction_array_dll::longest_timing;
using dll_file_returned_types::stored_instruction_info;

constexpr std::size_t longest_texts =
    longest_operand_pattern + longest_opcode_pattern + longest_timing;

// A kind is the index of its class among the object store's alternatives; kinds 2 and 3 hold
// the timing text, the others a timing byte.
static_assert(std::is_same_v<std::variant_alternative_t<2, instruction_object>,
                             instruction_with_1_byte_and_timing_string> &&
              std::is_same_v<std::variant_alternative_t<3, instruction_object>,
                             instruction_with_2_bytes_and_timing_string>);

bool holds_timing_text(std::uint8_t kind) {
  return kind == 2 || kind == 3;
}

template <class Text>
bool fits(const Text& text) {
  return text.size() <= Text::capacity;
}

// Equal texts of one field, compared as their whole field (a fixed size, so no call).
template <class Text>
bool same_field(const Text& a, const Text& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Copies a text at its field's full width (a fixed size, so a few moves and no call); the
// caller moves on by the text's own length, and the next copy overwrites the rest.
template <class Text>
std::uint8_t copy_field(const Text& text, char* to) {
  std::memcpy(to, text.data(), Text::capacity);
  return static_cast<std::uint8_t>(text.size());
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The timing text read as the timing byte: leading blanks skipped, reading stops at the first
// character that is not a digit, the value kept in 8 bits. The one or two digits that every
// timing byte of the table is go straight (with the mask table of big_endian: the walk
// 205 K -> 183 K instructions, callgrind, one-line program).
std::uint8_t timing_byte_of(std::string_view timing) {
  if (timing.size() == 1 && is_digit(timing[0])) return static_cast<std::uint8_t>(timing[0] - '0');
  if (timing.size() == 2 && is_digit(timing[0]) && is_digit(timing[1]))
    return static_cast<std::uint8_t>((timing[0] - '0') * 10 + (timing[1] - '0'));
  const char* c = timing.data();
  const char* end = c + timing.size();
  while (c != end && *c == ' ') ++c;
  std::uint8_t value = 0;
  for (; c != end && is_digit(*c); ++c) value = static_cast<std::uint8_t>(value * 10 + (*c - '0'));
  return value;
}

// The eight bytes at `b` as a number whose order is the bytes' order, keeping the first `length`
// of them. Loaded as one word and its bytes swapped on a little-endian machine (one instruction
// where the compiler has one: the walk 170 K -> 162 K instructions, callgrind, one-line
// program); the masks come from a table rather than a shift by the length.
std::uint64_t big_endian(const unsigned char* b, std::size_t length) {
  static constexpr auto kept = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t n = 1; n <= 8; ++n) masks[n] = ~std::uint64_t{0} << (64 - 8 * n);
    return masks;
  }();
  std::uint64_t word;
  std::memcpy(&word, b, sizeof word);
  if constexpr (std::endian::native == std::endian::little) {
    word = (word & 0x00000000FFFFFFFFu) << 32 | (word & 0xFFFFFFFF00000000u) >> 32;
    word = (word & 0x0000FFFF0000FFFFu) << 16 | (word & 0xFFFF0000FFFF0000u) >> 16;
    word = (word & 0x00FF00FF00FF00FFu) << 8 | (word & 0xFF00FF00FF00FF00u) >> 8;
  }
  return word & kept[std::min<std::size_t>(length, 8)];
}

// Out of the walk's way, so the checks stay in the walk's loop (callgrind, one-line program: the
// walk 182 K -> 170 K instructions).
[[noreturn]] void refuse_record() {
  throw fatal_error(error_code::library_not_loaded);
}

template <class Instruction, class... Arguments>
const instruction_class_base* add_object(std::vector<instruction_object>& objects,
                                         Arguments&&... arguments) {
  return &std::get<Instruction>(
      objects.emplace_back(std::in_place_type<Instruction>, std::forward<Arguments>(arguments)...));
}

}  // namespace

const stored_instruction_info& next_element(Get_next_derived_instruction_function next) {
  const stored_instruction_info* info = next();
  if (info == nullptr || info->element == nullptr || info->directory_group >= group_count ||
      info->instruction_kind >= std::variant_size_v<instruction_object> || !fits(info->mnemonic) ||
      !fits(info->element->operand_pattern) || !fits(info->element->opcode_pattern) ||
      !fits(info->element->timing))
    refuse_record();
  return *info;
}

// Room for every element's texts at their fields' full widths; the pages past the used part are
// never touched.
directory_builder::directory_builder()
    : buffer_(new char[instruction_element_count * longest_texts]),
      forms_(new form_record[instruction_element_count]) {}

// The walk copies at fixed sizes: each text at its field's full width into a buffer, each record
// into an array of the table's size (callgrind, one-line program: the walk 289 K -> 177 K
// instructions against appending the texts to a vector).
void directory_builder::take_elements(Get_next_derived_instruction_function next) {
  form_record* const forms = forms_.get();
  std::size_t used = used_;
  for (std::uint16_t index = 0; index < instruction_element_count; ++index) {
    const stored_instruction_info& info = next_element(next);
    if (runs_.empty() || !same_field(runs_.back().mnemonic, info.mnemonic) ||
        runs_.back().group != info.directory_group)
      runs_.push_back({info.mnemonic, info.directory_group, index, 0});
    ++runs_.back().count;

    const auto& element = *info.element;
    char* const to = buffer_.get() + used;
    const std::uint8_t operands = copy_field(element.operand_pattern, to);
    const std::uint8_t opcodes = copy_field(element.opcode_pattern, to + operands);
    const bool timing_text = holds_timing_text(info.instruction_kind);
    const std::uint8_t timing =
        timing_text ? copy_field(element.timing, to + operands + opcodes) : 0;
    // The pattern's bytes and zeros after them; the element's index in the last two.
    unsigned char bytes[16] = {};
    std::memcpy(bytes, element.operand_pattern.data(), longest_operand_pattern);
    forms[index] = {big_endian(bytes, operands),
                    big_endian(bytes + 8, operands > 8 ? operands - 8u : 0u) | index,
                    static_cast<std::uint32_t>(used),
                    operands,
                    opcodes,
                    info.instruction_kind,
                    timing_text ? timing : timing_byte_of(element.timing)};
    used += std::size_t{operands} + opcodes + timing;
  }
  used_ = used;
}

instruction_directory directory_builder::finish() {
  texts_ = std::make_shared<const vecofchar>(buffer_.get(), buffer_.get() + used_);
  buffer_.reset();
  instruction_directory directory;
  directory.texts_ = texts_;
  // These never grow beyond this, so the entries' pointers into them stay valid.
  directory.objects_.reserve(instruction_element_count);
  directory.instructions_.reserve(instruction_element_count);
  directory.parts_.reserve(runs_.size());
  build_entries(directory);
  directory.index_mnemonics();
  return directory;
}

// The runs in the directory's order, each as one number: its group, its mnemonic's bytes and
// length, its place among the runs. Sorting the numbers compares no texts (callgrind, one-line
// program: loading the directory 508 K -> 493 K against sorting each group's runs by mnemonic).
std::vector<std::uint64_t> directory_builder::runs_in_order() const {
  std::vector<std::uint64_t> order;
  order.reserve(runs_.size());
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const auto& mnemonic = runs_[r].mnemonic;
    unsigned char bytes[8] = {};
    std::memcpy(bytes, mnemonic.data(), longest_mnemonic);
    order.push_back(std::uint64_t{runs_[r].group} << 56 |
                    big_endian(bytes, mnemonic.size()) >> 32 << 24 |
                    std::uint64_t{mnemonic.size()} << 16 | r);
  }
  std::sort(order.begin(), order.end());
  return order;
}

void directory_builder::build_entries(instruction_directory& directory) {
  const std::vector<std::uint64_t> order = runs_in_order();
  std::array<std::size_t, group_count> runs_per_group{};
  for (const run& r : runs_) ++runs_per_group[r.group];
  for (std::uint8_t g = 0; g < group_count; ++g) directory.groups[g].reserve(runs_per_group[g]);
  std::vector<form_record> merged;
  for (auto o = order.begin(); o != order.end();) {
    // The runs of one mnemonic in one group make one entry.
    const auto last =
        std::find_if(o, order.end(), [&](std::uint64_t other) { return other >> 16 != *o >> 16; });
    const run& first = runs_[*o & 0xFFFF];
    std::span<form_record> forms(forms_.get() + first.first, first.count);
    if (last - o > 1) {
      merged.clear();
      for (auto part = o; part != last; ++part) {
        const run& r = runs_[*part & 0xFFFF];
        merged.insert(merged.end(), forms_.get() + r.first, forms_.get() + r.first + r.count);
      }
      forms = merged;
    }
    // BIT, RES and SET come sorted from the table: checking first saves sorting them
    // (callgrind, one-line program: loading the directory 669 K -> 654 K instructions).
    if (!std::is_sorted(forms.begin(), forms.end())) std::sort(forms.begin(), forms.end());
    directory.groups[first.group].push_back(build_entry(first.mnemonic, forms, directory));
    o = last;
  }
}

directory_type directory_builder::build_entry(std::string_view mnemonic,
                                              std::span<const form_record> forms,
                                              instruction_directory& directory) const {
  auto& instructions = directory.instructions_;
  const std::size_t first = instructions.size();
  // The objects share the directory's store without owning it: no owner, only the pointer.
  instruction_texts texts{
      std::shared_ptr<const vecofchar>(std::shared_ptr<const vecofchar>(), directory.texts_.get())};
  auto& objects = directory.objects_;
  for (const form_record& f : forms) {
    texts.offset = f.offset;
    texts.operands_length = f.operands_length;
    texts.opcodes_length = f.opcodes_length;
    texts.timing_length = holds_timing_text(f.kind) ? f.timing : 0;
    switch (f.kind) {
      case 0:
        instructions.push_back(
            add_object<instruction_with_1_byte_and_timing_byte>(objects, texts, f.timing));
        break;
      case 1:
        instructions.push_back(
            add_object<instruction_with_2_bytes_and_timing_byte>(objects, texts, f.timing));
        break;
      case 2:
        instructions.push_back(
            add_object<instruction_with_1_byte_and_timing_string>(objects, texts));
        break;
      case 3:
        instructions.push_back(
            add_object<instruction_with_2_bytes_and_timing_string>(objects, texts));
        break;
      default:
        instructions.push_back(
            add_object<instruction_with_3_bytes_and_timing_byte>(objects, texts, f.timing));
    }
  }
  const directory_type::instructions_held* part =
      &directory.parts_.emplace_back(instructions.data() + first, forms.size());
  directory_type entry{std::string(mnemonic), part, {}, {}};
  index_forms(forms, entry);
  return entry;
}

void directory_builder::index_forms(std::span<const form_record> forms,
                                    directory_type& entry) const {
  // The forms without operands sort first: at most the first one.
  const bool operandless = !forms.empty() && forms.front().operands_length == 0;
  if (operandless) entry.operandless = {0, entry.instructions->front()};
  const std::span<const form_record> with_operands = forms.subspan(operandless ? 1 : 0);
  if (with_operands.empty()) return;
  const char* const texts = texts_->data();
  const auto first = static_cast<std::uint16_t>(operandless ? 1 : 0);
  const auto& instructions = *entry.instructions;
  entry.operand_index.build(
      with_operands.size(),
      [&](std::size_t i) {
        return std::string_view(texts + with_operands[i].offset, with_operands[i].operands_length);
      },
      [&](std::size_t i) {
        const auto position = static_cast<std::uint16_t>(first + i);
        return directory_type::form{position, instructions[position]};
      });
}

}  // namespace instruction_table
