/*
 * Reads brismore's arguments into a command_line and checks that the files the planned runs will
 * write do not collide. read_command_line walks argv once: run options that take a value go to
 * read_run_option, and it handles the rest itself. It stops at the first usage error, --help or
 * --version. find_shared_outputs compares paths made absolute and normal, so two spellings of one
 * file count as one.
 */
#include "Command_line.h"

#include <cstring>
#include <filesystem>
#include <map>

#include "Usage.h"

std::string normal_path(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// Each source's object file, listing and emit requests are checked against every source path and
// against every file an earlier source claimed; the first clash ends the search with its message.
// Example: if a.asm and b.asm both emit out.bin, a claims it, b's emplace fails with writer a, and
// the message names both.
std::optional<std::string> find_shared_outputs(const std::vector<std::string>& sources,
                                               const std::vector<source_place>& places,
                                               const std::vector<run_options>& plans) {
  std::map<std::string, std::size_t> sources_by_path;
  for (std::size_t s = 0; s < sources.size(); ++s)
    sources_by_path.emplace(normal_path(sources[s]), s);
  std::map<std::string, std::size_t> writers;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    std::vector<std::string> files{places[s].output_path("obj"), places[s].output_path("lst")};
    for (const auto& request : plans[s].output.requests) files.push_back(request.path);
    for (const std::string& file : files) {
      const std::string normal = normal_path(file);
      const auto source = sources_by_path.find(normal);
      // Its own source is refused by the run, which tells a link to it as well.
      if (source != sources_by_path.end() && source->second != s)
        return sources[s] + " would write " + file + " over the source " + sources[source->second];
      // A file listed twice by the same source, such as an emit path equal to its own listing, is
      // not a clash, since the writer found is s itself.
      const auto [writer, first] = writers.emplace(normal, s);
      if (!first && writer->second != s)
        return "the sources " + sources[writer->second] + " and " + sources[s] +
               " would both write " + file;
    }
  }
  return std::nullopt;
}

command_line read_command_line(int argc, char** argv) {
  command_line line;
  auto& options = line.options;
  // The message is stored and the line built so far is returned, so each return of refuse ends
  // parsing with usage_error set.
  auto refuse = [&](std::string text) {
    line.usage_error = std::move(text);
    return line;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // --emit, --entry, --fill and --cpc-timing take their value as the next argument or after "=".
    const std::string option = arg.substr(0, arg.find('='));
    if (run_option(option) == run_option_form::valued) {
      std::string value;
      if (option.size() < arg.size()) {
        value = arg.substr(option.size() + 1);
      } else {
        if (++i == argc) return refuse("option " + arg + " needs a value\n" + usage_text);
        value = argv[i];
      }
      if (const auto error = read_run_option(option, value, line.emits, options))
        return refuse(*error);
      continue;
    }
    // These return at once, so arguments after them are not read at all, not even bad ones.
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      return line;
    }
    if (arg == "--version") {
      line.version = true;
      return line;
    }
    if (arg == "--instructions") {
      line.instructions = true;
    } else if (arg == "-q" || arg == "--quiet") {
      line.quiet = true;
    } else if (arg == "--m1-wait") {
      // --m1-wait takes no value, so it goes to read_run_option with an empty one.
      read_run_option(arg, {}, line.emits, options);
    } else if (arg == "-o" || arg == "--output-dir") {
      if (++i == argc) return refuse("option " + arg + " needs a directory\n" + usage_text);
      line.output = argv[i];
    } else if (arg.rfind("--output-dir=", 0) == 0) {
      line.output = arg.substr(std::strlen("--output-dir="));
    } else if (arg == "-I" || arg == "--include") {
      if (++i == argc) return refuse("option " + arg + " needs a directory\n" + usage_text);
      options.include_directories.emplace_back(argv[i]);
    } else if (arg.rfind("--include=", 0) == 0) {
      options.include_directories.push_back(arg.substr(std::strlen("--include=")));
    } else if (arg.size() > 2 && arg.rfind("-I", 0) == 0) {
      options.include_directories.push_back(arg.substr(2));
    } else if (arg == "--") {
      for (++i; i < argc; ++i) line.sources.emplace_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return refuse("unknown option " + arg + "\n" + usage_text);
    } else {
      line.sources.push_back(arg);
    }
  }
  return line;
}
