/*
 * Derives output file names from a source name: a dot four characters from the end keeps the name
 * through that dot, and any other name loses its extension and gains a dot and the new one.
 */
#include "output/Output_names.h"

#include "base/Paths.h"

namespace {

// Where the extension begins (its dot), or npos: a dot that begins the name starts no extension.
std::size_t extension_dot(const std::string& file_name) {
  const std::size_t dot = file_name.rfind('.');
  // For example, ".profile" has no extension, so it gives ".profile.obj".
  return dot == 0 ? std::string::npos : dot;
}

}  // namespace

std::string output_file_name(const std::string& source_file_name, const std::string& extension) {
  const std::size_t size = source_file_name.size();
  if (size >= 4 && extension_dot(source_file_name) == size - 4)
    return source_file_name.substr(0, size - 3) + extension;
  return file_stem(source_file_name) + "." + extension;
}

std::string output_path(const std::string& output_directory, const std::string& source_file_name,
                        const std::string& extension) {
  return join_path(output_directory, output_file_name(source_file_name, extension));
}

std::string file_stem(const std::string& file_name) {
  return file_name.substr(0, extension_dot(file_name));
}
