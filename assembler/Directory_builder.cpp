#include "Directory_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "Error_catalogue.h"

namespace instruction_table {
namespace {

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

// The big-endian number of eight bytes, keeping the first `length` of them: numbers compare as
// the bytes do. The masks come from a table rather than a shift by the length.
std::uint64_t big_endian(const unsigned char* b, std::size_t length) {
  static constexpr auto kept = [] {
    std::array<std::uint64_t, 9> masks{};
    for (std::size_t n = 1; n <= 8; ++n) masks[n] = ~std::uint64_t{0} << (64 - 8 * n);
    return masks;
  }();
  const std::uint64_t all = std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 |
                            std::uint64_t{b[2]} << 40 | std::uint64_t{b[3]} << 32 |
                            std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
                            std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
  return all & kept[std::min<std::size_t>(length, 8)];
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
      info->instruction_kind >= std::variant_size_v<instruction_object> || !fits(info->mnemonic))
    throw fatal_error(error_code::library_not_loaded);
  const auto& element = *info->element;
  if (!fits(element.operand_pattern) || !fits(element.opcode_pattern) || !fits(element.timing))
    throw fatal_error(error_code::library_not_loaded);
  return *info;
}

// Room for every element's operand and opcode patterns at full width: timing texts are few.
directory_builder::directory_builder()
    : buffer_(
          new char[instruction_element_count * (longest_operand_pattern + longest_opcode_pattern)]),
      capacity_(instruction_element_count * (longest_operand_pattern + longest_opcode_pattern)),
      forms_(new form_record[instruction_element_count]) {}

void directory_builder::grow_buffer(std::size_t used) {
  capacity_ *= 2;
  std::unique_ptr<char[]> larger(new char[capacity_]);
  std::memcpy(larger.get(), buffer_.get(), used);
  buffer_ = std::move(larger);
}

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
    if (capacity_ - used < longest_texts) grow_buffer(used);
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
                    timing,
                    info.instruction_kind,
                    timing_text ? std::uint8_t{0} : timing_byte_of(element.timing)};
    used += std::size_t{operands} + opcodes + timing;
  }
  used_ = used;
}

instruction_directory directory_builder::finish() {
  texts_ = std::make_shared<const vecofchar>(buffer_.get(), buffer_.get() + used_);
  buffer_.reset();
  instruction_directory directory;
  directory.texts_ = texts_;
  // Never grows beyond this, so the entries' pointers into it stay valid.
  directory.objects_.reserve(instruction_element_count);
  for (std::uint8_t g = 0; g < group_count; ++g) build_group(g, directory);
  directory.index_mnemonics();
  return directory;
}

void directory_builder::build_group(std::uint8_t group, instruction_directory& directory) {
  std::vector<const run*> runs;
  for (const run& r : runs_)
    if (r.group == group) runs.push_back(&r);
  std::sort(runs.begin(), runs.end(), [](const run* a, const run* b) {
    const std::string_view first(a->mnemonic);
    const std::string_view second(b->mnemonic);
    return first < second || (first == second && a->first < b->first);
  });
  directory_group& entries = directory.groups[group];
  entries.reserve(runs.size());
  std::vector<form_record> merged;
  for (auto r = runs.begin(); r != runs.end();) {
    const std::string_view mnemonic = (*r)->mnemonic;
    const auto last = std::find_if(r, runs.end(), [&](const run* other) {
      return std::string_view(other->mnemonic) != mnemonic;
    });
    std::span<form_record> forms(forms_.get() + (*r)->first, (*r)->count);
    if (last - r > 1) {
      // A mnemonic whose elements came in more than one run still gets one entry.
      merged.clear();
      for (auto part = r; part != last; ++part)
        merged.insert(merged.end(), forms_.get() + (*part)->first,
                      forms_.get() + (*part)->first + (*part)->count);
      forms = merged;
    }
    // BIT, RES and SET come sorted from the table: checking first saves sorting them
    // (callgrind, one-line program: loading the directory 669 K -> 654 K instructions).
    if (!std::is_sorted(forms.begin(), forms.end())) std::sort(forms.begin(), forms.end());
    entries.push_back(build_entry(mnemonic, forms, directory));
    r = last;
  }
}

directory_type directory_builder::build_entry(std::string_view mnemonic,
                                              std::span<const form_record> forms,
                                              instruction_directory& directory) const {
  directory_type entry{
      std::string(mnemonic), std::make_shared<directory_type::instructions_held>(), {}, {}};
  auto& instructions = *entry.instructions;
  instructions.reserve(forms.size());
  instruction_texts texts{
      std::shared_ptr<const vecofchar>(std::shared_ptr<const vecofchar>(), directory.texts_.get())};
  auto& objects = directory.objects_;
  for (const form_record& f : forms) {
    texts.offset = f.offset;
    texts.operands_length = f.operands_length;
    texts.opcodes_length = f.opcodes_length;
    texts.timing_length = f.timing_length;
    switch (f.kind) {
      case 0:
        instructions.push_back(
            add_object<instruction_with_1_byte_and_timing_byte>(objects, texts, f.timing_byte));
        break;
      case 1:
        instructions.push_back(
            add_object<instruction_with_2_bytes_and_timing_byte>(objects, texts, f.timing_byte));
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
            add_object<instruction_with_3_bytes_and_timing_byte>(objects, texts, f.timing_byte));
    }
  }
  index_forms(forms, entry);
  return entry;
}

void directory_builder::index_forms(std::span<const form_record> forms,
                                    directory_type& entry) const {
  const auto with_operands = std::count_if(
      forms.begin(), forms.end(), [](const form_record& f) { return f.operands_length != 0; });
  if (with_operands != 0) entry.operand_index.size_for(static_cast<std::size_t>(with_operands));
  const char* const texts = texts_->data();
  const auto& instructions = *entry.instructions;
  for (std::uint16_t k = 0; k < forms.size(); ++k) {
    const directory_type::form form{k, instructions[k]};
    if (forms[k].operands_length == 0)
      entry.operandless = form;
    else
      entry.operand_index.insert({texts + forms[k].offset, forms[k].operands_length}, form);
  }
}

}  // namespace instruction_table
