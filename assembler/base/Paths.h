// Paths as the core builds them.
#pragma once

#include <string>

// directory + "/" (unless it already ends with one) + name; the name alone for no directory (the
// current one).
inline std::string join_path(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}
