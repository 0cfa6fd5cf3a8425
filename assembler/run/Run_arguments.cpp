/*
 * Reads the command line's run options one at a time and splits a source's path into its name,
 * directory and output directory. Each reader either fills the emit requests or the run options,
 * or returns the usage error's text. plan_outputs then turns the gathered requests into output
 * paths, after refusing any that clash. Its requests must have come through read_emit, which has
 * already checked each format.
 */
#include "run/Run_arguments.h"

#include <cctype>
#include <set>

#include "base/Paths.h"
#include "formats/Output_formats.h"
#include "output/Output_names.h"

source_place::source_place(const std::string& source, const std::string& output_option) {
  const std::size_t slash = source.rfind('/');
  // The split is at the last slash, so "src/main.asm" gives the name "main.asm" and the directory
  // "src/"; a bare name gives an empty directory.
  name = slash == std::string::npos ? source : source.substr(slash + 1);
  directory = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  // Without an output option, outputs go beside the source.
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
  // Text with no digits after its prefix is refused, and so is text with more than eight digits,
  // so the value stays within 32 bits.
  if (start == text.size() || text.size() - start > 8) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The digit starts out equal to the base, so any character that is not a digit fails the check
    // below. For example, "G" in "#1G" gives 16, and "A" in decimal "12A" gives 10.
    unsigned digit = base;
    if (std::isdigit(c))
      digit = c - '0';
    else if (std::isxdigit(c))
      digit = static_cast<unsigned>(std::toupper(c) - 'A' + 10);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  // "#100" with a limit of 0xFF is 256, above 255, so it gives nothing.
  if (value > limit) return std::nullopt;
  return value;
}

std::optional<std::string> read_emit(const std::string& value, std::vector<emit_request>& emits) {
  const std::size_t equals = value.find('=');
  // Without '=', the whole value is the format and the file is empty, which lets plan_outputs
  // choose the default name.
  emit_request request{value.substr(0, equals),
                       equals == std::string::npos ? "" : value.substr(equals + 1)};
  if (find_output_format(request.format) == nullptr)
    return "unknown format " + request.format + " (formats: " + output_format_names() + ")";
  // "F=" is refused, while a plain "F" is taken as asking for the default file.
  if (equals != std::string::npos && request.file.empty())
    return "--emit " + value + " names no file";
  emits.push_back(std::move(request));
  return std::nullopt;
}

std::optional<std::string> read_entry(const std::string& value, output_options& options) {
  // Both are cleared, so only the last --entry given counts.
  options.entry_address.reset();
  options.entry_label.clear();
  // Text that starts with '#' or a digit but does not parse is an error, so "#10000" fails. Any
  // other text, such as "start", is taken as a label.
  if (const auto address = parse_number(value, 0xFFFF))
    options.entry_address = static_cast<std::uint16_t>(*address);
  else if (value.empty() || value[0] == '#' || std::isdigit(static_cast<unsigned char>(value[0])))
    return "--entry " + value + " is not an address from 0 to #FFFF";
  else
    options.entry_label = value;
  return std::nullopt;
}

std::optional<std::string> read_fill(const std::string& value, output_options& options) {
  const auto fill = parse_number(value, 0xFF);
  if (!fill) return "--fill " + value + " is not a byte value from 0 to #FF";
  options.fill = static_cast<std::uint8_t>(*fill);
  return std::nullopt;
}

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

run_option_form run_option(std::string_view option) {
  if (option == "--m1-wait") return run_option_form::flag;
  if (option == "--emit" || option == "--entry" || option == "--fill" || option == "--cpc-timing")
    return run_option_form::valued;
  return run_option_form::none;
}

std::optional<std::string> read_run_option(std::string_view option, const std::string& value,
                                           std::vector<emit_request>& emits, run_options& options) {
  if (option == "--emit") return read_emit(value, emits);
  if (option == "--entry") return read_entry(value, options.output);
  if (option == "--fill") return read_fill(value, options.output);
  if (option == "--cpc-timing") return read_cpc_timing(value, options);
  if (option == "--m1-wait") {
    options.m1_wait = true;
    return std::nullopt;
  }
  return "unknown option " + std::string(option);
}

std::optional<std::string> plan_outputs(const std::string& source, const source_place& place,
                                        const std::vector<emit_request>& requests,
                                        output_options& options, path_normaliser normal_path) {
  // Seeding the set with the object file and listing makes an emitted file that would overwrite
  // either of them count as a clash.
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
    // A failed insert means a second output resolves to the same normalised path, and two default
    // names can clash this way too.
    if (!files.insert(normal).second)
      return "--emit " + request.format + ": another output writes " + path + " too";
    // Requests pushed before a later refusal stay in options.requests.
    options.requests.push_back({request.format, path});
  }
  return std::nullopt;
}
