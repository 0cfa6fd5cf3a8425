// The operating system's side of the instruction set: finding Brismoretab.so, loading it with
// dlopen after checking the C library it depends on, binding its one export by name and
// releasing it again. Everything else of the directory is built without the system.
#include "system/Instruction_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "base/Error_catalogue.h"
#include "instructions/Directory_builder.h"
#include "instructions/Instruction_table.h"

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

// Loads the instruction library, hands its export to `walk` and releases the library when the
// walk returns or throws.
template <class Walk>
void with_instruction_library(const library_locations& locations, const Walk& walk) {
  if (const loaded_library runtime(locations.runtime_library); !runtime.loaded())
    throw fatal_error(error_code::runtime_not_loaded)
        .about(locations.runtime_library, runtime.error());
  // The error names the last library tried and why it failed.
  std::string tried;
  std::string reason = "no library to load";
  for (const auto& path : locations.instruction_library_paths) {
    // Only absolute paths: the current directory is never searched.
    if (path.empty() || path.front() != '/') continue;
    const loaded_library library(path);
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
    try {
      walk(next);
    } catch (fatal_error& refused) {
      if (refused.path().empty())
        refused.about(path, "it gives an instruction element this program does not know");
      throw;
    }
    return;
  }
  throw fatal_error(error_code::library_not_loaded).about(tried, reason);
}

}  // namespace

library_locations library_locations::standard() {
  return {"libc.so.6",
          {executable_directory() + "Brismoretab.so",
           std::string(BRISMORE_LIBRARY_DIRECTORY) + "/Brismoretab.so"}};
}

void for_each_library_element(const library_locations& locations, const element_visitor& visit) {
  with_instruction_library(locations, [&](Get_next_derived_instruction_function next) {
    for (unsigned call = 0; call < instruction_element_count; ++call) visit(next_element(next));
  });
}

instruction_directory load_instruction_set(const library_locations& locations) {
  directory_builder builder;
  with_instruction_library(
      locations, [&](Get_next_derived_instruction_function next) { builder.take_elements(next); });
  return builder.finish();
}

}  // namespace instruction_table
