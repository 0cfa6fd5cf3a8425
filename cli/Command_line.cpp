#include "Command_line.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "Usage.h"
#include "base/Paths.h"
#include "formats/Output_formats.h"
#include "output/Object_file_writer.h"
#include "output/Output_names.h"

source_place::source_place(const std::string& source, const std::string& output_option) {
  const std::size_t slash = source.rfind('/');
  name = slash == std::string::npos ? source : source.substr(slash + 1);
  directory = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  output = output_option.empty() ? directory : output_option;
}

std::string source_place::output_path(std::string_view extension) const {
  return ::output_path(output, name, std::string(extension));
}

namespace {

// A number as the source language writes it (#8000, 32768) or as 0x8000; nothing when the text
// is none of these or the value exceeds `limit`.
std::optional<unsigned> parse_number(const std::string& text, unsigned limit) {
  unsigned base = 10;
  std::size_t start = 0;
  if (text.starts_with('#')) {
    base = 16;
    start = 1;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    start = 2;
  }
  if (start == text.size() || text.size() - start > 8) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned digit = base;
    if (std::isdigit(c))
      digit = c - '0';
    else if (std::isxdigit(c))
      digit = static_cast<unsigned>(std::toupper(c) - 'A' + 10);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  if (value > limit) return std::nullopt;
  return value;
}

std::string normal_path(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// Reads the value of --emit, --entry or --fill into the requests and options; returns the usage
// error, if any.
std::optional<std::string> read_output_option(const std::string& option, const std::string& value,
                                              std::vector<emit_request>& emits,
                                              output_options& options) {
  if (option == "--emit") {
    const std::size_t equals = value.find('=');
    emit_request request{value.substr(0, equals),
                         equals == std::string::npos ? "" : value.substr(equals + 1)};
    if (find_output_format(request.format) == nullptr)
      return "unknown format " + request.format + " (formats: " + output_format_names() + ")";
    if (equals != std::string::npos && request.file.empty())
      return "--emit " + value + " names no file";
    emits.push_back(std::move(request));
  } else if (option == "--entry") {
    options.entry_address.reset();
    options.entry_label.clear();
    if (const auto address = parse_number(value, 0xFFFF))
      options.entry_address = static_cast<std::uint16_t>(*address);
    else if (value.empty() || value[0] == '#' || std::isdigit(static_cast<unsigned char>(value[0])))
      return "--entry " + value + " is not an address from 0 to #FFFF";
    else
      options.entry_label = value;
  } else {
    const auto fill = parse_number(value, 0xFF);
    if (!fill) return "--fill " + value + " is not a byte value from 0 to #FF";
    options.fill = static_cast<std::uint8_t>(*fill);
  }
  return std::nullopt;
}

// Reads the value of --cpc-timing into the options; returns the usage error, if any.
std::optional<std::string> read_cpc_timing(const std::string& value, run_options& options) {
  if (value == "rounded")
    options.cpc_timing = cpc_timing_kind::rounded;
  else if (value == "measured")
    options.cpc_timing = cpc_timing_kind::measured;
  else
    return "--cpc-timing " + value + " is neither rounded nor measured";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> plan_outputs(const std::string& source, const source_place& place,
                                        const std::vector<emit_request>& requests,
                                        output_options& options) {
  std::set<std::string> files{normal_path(place.output_path("obj")),
                              normal_path(place.output_path("lst"))};
  for (const auto& request : requests) {
    const std::string path =
        request.file.empty()
            ? join_path(place.output,
                        default_file_name(*find_output_format(request.format), place.name))
            : request.file;
    const std::string normal = normal_path(path);
    if (normal == normal_path(source))
      return "--emit " + request.format + " would write over the source " + source;
    if (!files.insert(normal).second)
      return "--emit " + request.format + ": another output writes " + path + " too";
    options.requests.push_back({request.format, path});
  }
  return std::nullopt;
}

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
  auto refuse = [&](std::string text) {
    line.usage_error = std::move(text);
    return line;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // --emit, --entry, --fill and --cpc-timing take their value as the next argument or after "=".
    const std::string option = arg.substr(0, arg.find('='));
    if (option == "--emit" || option == "--entry" || option == "--fill" ||
        option == "--cpc-timing") {
      std::string value;
      if (option.size() < arg.size()) {
        value = arg.substr(option.size() + 1);
      } else {
        if (++i == argc) return refuse("option " + arg + " needs a value\n" + usage_text);
        value = argv[i];
      }
      const auto error = option == "--cpc-timing"
                             ? read_cpc_timing(value, options)
                             : read_output_option(option, value, line.emits, options.output);
      if (error) return refuse(*error);
      continue;
    }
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
      options.m1_wait = true;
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
