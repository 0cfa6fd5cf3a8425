#include "instructions/Instruction_table.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "Returned_types.h"
#include "base/Error_catalogue.h"

#ifndef BRISMORE_LIBRARY_DIRECTORY
#define BRISMORE_LIBRARY_DIRECTORY "/usr/local/lib/brismore"
#endif

namespace instruction_table {
namespace {

// Owns one dlopen handle; the library is released when this goes.
class loaded_library {
 public:
  explicit loaded_library(const std::string& file)
      : handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) error_ = reason_without_file(dlerror(), file);
  }
  loaded_library(const loaded_library&) = delete;
  loaded_library& operator=(const loaded_library&) = delete;
  ~loaded_library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }
  void* symbol(const char* name) const { return dlsym(handle_, name); }
  // Why the library could not be loaded, as the system says it.
  const std::string& error() const { return error_; }

 private:
  // The system's message begins with the file's name, which the fatal error names already.
  static std::string reason_without_file(const char* message, const std::string& file) {
    std::string reason = message == nullptr ? "" : message;
    if (reason.starts_with(file + ": ")) reason.erase(0, file.size() + 2);
    return reason;
  }

  void* handle_;
  std::string error_;
};

std::string executable_directory() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

instruction_holder build_instruction(const dll_file_returned_types::stored_instruction_info& info) {
  const auto& element = *info.element;
  const auto timing_byte =
      static_cast<std::uint8_t>(std::strtoul(element.timing.c_str(), nullptr, 10));
  switch (info.instruction_kind) {
    case 0:
      return std::make_unique<instruction_with_1_byte_and_timing_byte>(
          element.operand_pattern, element.opcode_pattern, timing_byte);
    case 1:
      return std::make_unique<instruction_with_2_bytes_and_timing_byte>(
          element.operand_pattern, element.opcode_pattern, timing_byte);
    case 2:
      return std::make_unique<instruction_with_1_byte_and_timing_string>(
          element.operand_pattern, element.opcode_pattern, element.timing);
    case 3:
      return std::make_unique<instruction_with_2_bytes_and_timing_string>(
          element.operand_pattern, element.opcode_pattern, element.timing);
    case 4:
      return std::make_unique<instruction_with_3_bytes_and_timing_byte>(
          element.operand_pattern, element.opcode_pattern, timing_byte);
    default:
      throw fatal_error(error_code::library_not_loaded);
  }
}

// A mnemonic's elements come one after another, so its entry is usually the group's last.
directory_type& entry_for(directory_group& group, const std::string& mnemonic) {
  auto found = std::find_if(group.rbegin(), group.rend(), [&](const directory_type& entry) {
    return entry.mnemonic == mnemonic;
  });
  if (found != group.rend()) return *found;
  group.push_back({mnemonic, std::make_shared<directory_type::instructions_held>(), nullptr, {}});
  return group.back();
}

void sort_directory(instruction_directory& directory) {
  for (auto& group : directory.groups) {
    std::sort(group.begin(), group.end(), [](const directory_type& a, const directory_type& b) {
      return a.mnemonic < b.mnemonic;
    });
    for (auto& entry : group)
      std::sort(entry.instructions->begin(), entry.instructions->end(),
                [](const instruction_holder& a, const instruction_holder& b) {
                  return a->operand_text() < b->operand_text();
                });
  }
}

}  // namespace

namespace {

const std::uint16_t* position_of(const directory_type& entry, std::string_view pattern) {
  if (pattern.empty())
    return entry.operandless.instruction == nullptr ? nullptr : &entry.operandless.position;
  const directory_type::form* found = entry.operand_index->find(pattern);
  return found == nullptr ? nullptr : &found->position;
}

}  // namespace

operand_range directory_type::find_operands(std::string_view pattern) const {
  const std::uint16_t* index = position_of(*this, pattern);
  if (index == nullptr) return {instructions->cend(), instructions->cend()};
  const auto first = instructions->cbegin() + *index;
  return {first, first + 1};
}

bool directory_type::has_operands(std::string_view pattern) const {
  return position_of(*this, pattern) != nullptr;
}

directory_range instruction_directory::find_mnemonic(std::string_view mnemonic) const {
  const entry_location* found = mnemonic_index_.find(mnemonic);
  if (found == nullptr) return {groups[group_count - 1].cend(), groups[group_count - 1].cend()};
  const auto first = groups[found->group].cbegin() + found->index;
  return {first, first + 1};
}

void instruction_directory::build_indexes() {
  std::size_t mnemonics = 0;
  for (const auto& group : groups) mnemonics += group.size();
  mnemonic_index_.size_for(mnemonics);
  for (std::uint8_t g = 0; g < group_count; ++g) {
    for (std::size_t i = 0; i < groups[g].size(); ++i) {
      directory_type& entry = groups[g][i];
      mnemonic_index_.insert(entry.mnemonic, {g, static_cast<std::uint8_t>(i)});
      entry.operand_index = std::make_shared<short_text_index<directory_type::form>>();
      entry.operand_index->size_for(entry.instructions->size());
      for (std::size_t k = 0; k < entry.instructions->size(); ++k) {
        const instruction_class_base* instruction = (*entry.instructions)[k].get();
        const directory_type::form form{static_cast<std::uint16_t>(k), instruction};
        if (instruction->operand_text().empty())
          entry.operandless = form;
        else
          entry.operand_index->insert(instruction->operand_text(), form);
      }
    }
  }
}

const directory_type* instruction_directory::entry(std::string_view mnemonic) const {
  const entry_location* found = mnemonic_index_.find(mnemonic);
  return found == nullptr ? nullptr : &groups[found->group][found->index];
}

std::uint16_t first_two_bytes(const instruction_class_base& instruction) {
  return static_cast<std::uint16_t>(instruction.first_byte * 256 + instruction.fixed_second_byte());
}

std::uint8_t byte_after_displacement(const instruction_class_base& instruction) {
  return instruction.fixed_byte_after_displacement();
}

std::uint8_t number_of_bytes(operand_position position) {
  return (*position)->number_of_bytes;
}
std::uint8_t first_byte(operand_position position) {
  return (*position)->first_byte;
}
std::uint16_t first_two_bytes(operand_position position) {
  return first_two_bytes(**position);
}
std::uint8_t byte_after_displacement(operand_position position) {
  return byte_after_displacement(**position);
}
pair_of_vecofchar_cstiter operands(operand_position position) {
  return (*position)->operands();
}
std::string timing(operand_position position) {
  return (*position)->timing();
}

library_locations library_locations::standard() {
  return {"libc.so.6",
          {executable_directory() + "Brismoretab.so",
           std::string(BRISMORE_LIBRARY_DIRECTORY) + "/Brismoretab.so"}};
}

void for_each_library_element(const library_locations& locations, const element_visitor& visit) {
  if (const loaded_library runtime(locations.runtime_library); !runtime.loaded())
    throw fatal_error(error_code::runtime_not_loaded)
        .about(locations.runtime_library, runtime.error());
  // The error names the last library tried and why it failed.
  std::string tried;
  std::string reason = "no library to load";
  for (const auto& path : locations.instruction_library_paths) {
    // Only absolute paths: the current directory is never searched.
    if (path.empty() || path.front() != '/') continue;
    loaded_library library(path);
    tried = path;
    if (!library.loaded()) {
      reason = library.error();
      continue;
    }
    auto next = reinterpret_cast<Get_next_derived_instruction_function>(
        library.symbol(get_next_derived_instruction_name));
    if (next == nullptr) {
      reason = std::string("it has no function ") + get_next_derived_instruction_name;
      break;
    }
    for (std::uint16_t call = 0; call < instruction_element_count; ++call) {
      const auto* info = next();
      if (info == nullptr || info->element == nullptr || info->directory_group >= group_count ||
          info->instruction_kind > 4)
        throw fatal_error(error_code::library_not_loaded)
            .about(path, "it gives an instruction element this program does not know");
      visit(*info);
    }
    return;
  }
  throw fatal_error(error_code::library_not_loaded).about(tried, reason);
}

instruction_directory load_instruction_set(const library_locations& locations) {
  instruction_directory directory;
  for_each_library_element(locations,
                           [&](const dll_file_returned_types::stored_instruction_info& info) {
                             entry_for(directory.groups[info.directory_group], info.mnemonic)
                                 .instructions->push_back(build_instruction(info));
                           });
  sort_directory(directory);
  directory.build_indexes();
  return directory;
}

const instruction_directory& shared_directory() {
  static const instruction_directory directory =
      load_instruction_set(library_locations::standard());
  return directory;
}

}  // namespace instruction_table
