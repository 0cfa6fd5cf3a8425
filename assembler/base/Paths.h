// Paths as the core builds them.
#pragma once

#include <string>

// directory + "/" (unless it already ends with one) + name.
inline std::string join_path(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}
