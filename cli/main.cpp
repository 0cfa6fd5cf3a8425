// brismore: the command-line assembler. Assembles source files with the same run as the
// desktop program, prints the summary, and reports errors in the form editors understand.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Assembly_run.h"
#include "Error_catalogue.h"
#include "Instruction_table.h"
#include "Machine_timing.h"
#include "Output_formats.h"
#include "Run_options.h"
#include "Source_file.h"
#include "Summary_interface.h"

namespace {

constexpr const char* usage_text =
    "Usage: brismore [options] SOURCE...\n"
    "       brismore --instructions [--cpc-timing rounded|measured] [--m1-wait]\n"
    "       brismore --help | --version\n"
    "\n"
    "Assembles each Z80 SOURCE into NAME.obj (Intel HEX) and NAME.lst (listing), NAME being\n"
    "the source's file name without its last three characters.\n"
    "\n"
    "  -o, --output-dir DIR  write the output files into DIR (default: the source's directory)\n"
    "  -q, --quiet           print nothing on success\n"
    "      --emit FORMAT[=FILE]  also write the program as FORMAT (repeatable); FILE defaults\n"
    "                        to NAME.EXT in the output directory. FORMAT is one of\n"
    "                        bin       the bytes from the lowest to the highest address written\n"
    "                        com       a CP/M program (the image from #0100)\n"
    "                        tap       a ZX Spectrum tape: a BASIC loader and the CODE\n"
    "                        rom       an MSX cartridge at #4000 or #8000 (8, 16 or 32 KiB)\n"
    "                        bload     an MSX-BASIC BLOAD file (NAME.bin)\n"
    "                        amsdos    an Amstrad CPC binary with its AMSDOS header (NAME.bin)\n"
    "                        dsk       an Amstrad CPC data-format disk holding NAME.BIN\n"
    "                        sym       every label as NAME: equ 0HHHHh\n"
    "                        map       the memory map: blocks, sizes, lines and overlaps\n"
    "      --entry ADDRESS|LABEL  start address for the formats that carry one\n"
    "                        (default: the lowest address written)\n"
    "      --fill BYTE       value for gaps in images (default 0)\n"
    "      --instructions    print the instruction set: mnemonic, operand pattern, opcode\n"
    "                        pattern, timing, instruction kind, directory group (TAB-separated)\n"
    "      --cpc-timing KIND under Amstrad timing (*A+), count each instruction as rounded up to\n"
    "                        a multiple of 4 T-states (rounded, the default) or as the Amstrad\n"
    "                        CPC's measured cost, 4 T-states per NOP (measured)\n"
    "      --m1-wait         add one T-state per opcode fetch (M1 cycle) to every timing, as MSX\n"
    "                        machines wait; *A+ rounds after adding\n"
    "      --help            show this help\n"
    "      --version         show the version\n"
    "\n"
    "ADDRESS and BYTE are written as in the source (#8000, 32768) or as 0x8000.\n"
    "The further formats are written only when no error was reported; a failed run removes\n"
    "older files of their names. A byte placed where an earlier line placed one is reported\n"
    "as a warning.\n"
    "\n"
    "Exit status: 0 when no error was reported (object file produced), 1 when assembly errors\n"
    "were reported (see the listing), 2 on a fatal error, bad usage, or a requested format that\n"
    "cannot hold the program.\n";

// A count's text, kept without allocating: counts change on almost every line.
class count_text {
 public:
  void assign(std::string_view text) {
    length_ = std::min(text.size(), sizeof text_);
    std::memcpy(text_, text.data(), length_);
  }
  std::string str() const { return {text_, length_}; }

 private:
  char text_[24] = {'0'};
  std::size_t length_ = 1;
};

// Prints the summary's figures once the run is over and each reported error as it comes.
class console_summary : public summary_interface {
 public:
  explicit console_summary(std::string source) : source_(std::move(source)) {}

  void show_source_lines(std::string_view text) override { source_lines_.assign(text); }
  void show_instructions(std::string_view text) override { instructions_.assign(text); }
  void show_labels(std::string_view text) override { labels_.assign(text); }
  void show_directives(std::string_view text) override { directives_.assign(text); }
  void show_commands(std::string_view text) override { commands_.assign(text); }
  void show_errors(std::string_view text) override { errors_.assign(text); }
  void show_data_bytes(std::string_view text) override { data_bytes_.assign(text); }
  void show_object_file_produced() override { object_file_produced_ = "Yes"; }
  void show_time(std::string_view text) override { time_ = text; }
  // The catalogue text begins with its code, which the prefix already shows.
  void line_error(std::uint32_t line, unsigned code, std::string_view text) override {
    const std::size_t blank = text.find(' ');
    if (blank != std::string_view::npos) text.remove_prefix(blank + 1);
    std::fprintf(stderr, "%s:%u: error %u: %.*s\n", source_.c_str(), line, code,
                 static_cast<int>(text.size()), text.data());
  }
  void line_warning(std::uint32_t line, std::string_view text) override {
    std::fprintf(stderr, "%s:%u: warning: %.*s\n", source_.c_str(), line,
                 static_cast<int>(text.size()), text.data());
  }

  void print() const {
    std::printf(
        "Object file produced: %s\nCount of data bytes: %s\nCount of source lines: %s\n"
        "Count of instructions used: %s\nCount of labels used: %s\nCount of directives used: %s\n"
        "Count of commands used: %s\nCount of errors: %s\nExecution time: %s\n",
        object_file_produced_.c_str(), data_bytes_.str().c_str(), source_lines_.str().c_str(),
        instructions_.str().c_str(), labels_.str().c_str(), directives_.str().c_str(),
        commands_.str().c_str(), errors_.str().c_str(), time_.c_str());
  }

 private:
  std::string source_;
  std::string object_file_produced_ = "No";
  count_text data_bytes_;
  count_text source_lines_;
  count_text instructions_;
  count_text labels_;
  count_text directives_;
  count_text commands_;
  count_text errors_;
  std::string time_ = "0.0 seconds";
};

int fatal(const std::string& text) {
  std::fprintf(stderr, "brismore: %s\n", text.c_str());
  return 2;
}

// Every element in table order; the timings as the listing shows them under Amstrad timing.
int print_instructions(const run_options& options) {
  const machine_timing timing(options);
  try {
    instruction_table::for_each_library_element(
        instruction_table::library_locations::standard(), [&](const auto& info) {
          const auto& e = *info.element;
          const std::string text = timing.timing_text(e.opcode_pattern, e.timing, true);
          std::printf("%s\t%s\t%s\t%s\t%u\t%u\n", info.mnemonic.c_str(), e.operand_pattern.c_str(),
                      e.opcode_pattern.c_str(), text.c_str(), unsigned{info.instruction_kind},
                      unsigned{info.directory_group});
        });
  } catch (const std::exception& e) {
    return fatal(e.what());
  }
  return 0;
}

// A source's file name, its directory and the directory its outputs go to.
struct source_place {
  source_place(const std::string& source, const std::string& output_option) {
    const std::size_t slash = source.rfind('/');
    name = slash == std::string::npos ? source : source.substr(slash + 1);
    directory = slash == std::string::npos ? "." : source.substr(0, slash + 1);
    output = output_option.empty() ? directory : output_option;
  }
  std::string output_path(std::string_view extension) const {
    return join_path(
        output, object_file_handler_class::output_file_name(name, std::string(extension).c_str()));
  }
  std::string name;
  std::string directory;
  std::string output;
};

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

// One --emit: the format and, when given, the file.
struct emit_request {
  std::string format;
  std::string file;
};

std::string normal_path(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// The further outputs of one source, or the usage error that forbids them: two outputs that
// would write one file (the object file and listing included) or an output over the source.
std::optional<std::string> plan_outputs(const std::string& source, const source_place& place,
                                        const std::vector<emit_request>& requests,
                                        output_options& options) {
  std::set<std::string> files{normal_path(place.output_path("obj")),
                              normal_path(place.output_path("lst"))};
  for (const auto& request : requests) {
    const std::string path = request.file.empty()
                                 ? place.output_path(find_output_format(request.format)->extension)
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

int assemble(const std::string& source, const std::string& output_option, bool quiet,
             bool name_the_source, const run_options& options) {
  const source_place place(source, output_option);
  const std::string& name = place.name;
  const std::string& directory = place.directory;
  const std::string& output = place.output;
  if (name.empty()) return fatal(std::string(fatal_error_text(error_code::source_not_opened)));
  console_summary summary(source);
  try {
    const auto& instructions = instruction_table::shared_directory();
    assembly_run run(instructions, summary);
    try {
      run.assemble(name, directory, output, options);
    } catch (const std::exception&) {
      run.clean_up_after_fatal_error();
      throw;
    }
    if (!quiet || run.error_count() != 0) {
      if (name_the_source) std::printf("%s:\n", source.c_str());
      summary.print();
    }
    for (const auto& refusal : run.output_refusals()) fatal(refusal);
    if (!run.output_refusals().empty()) return 2;
    return run.error_count() == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    return fatal(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sources;
  std::string output;
  bool quiet = false;
  bool instructions = false;
  std::vector<emit_request> emits;
  run_options options;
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
        if (++i == argc) return fatal("option " + arg + " needs a value\n" + usage_text);
        value = argv[i];
      }
      const auto error = option == "--cpc-timing"
                             ? read_cpc_timing(value, options)
                             : read_output_option(option, value, emits, options.output);
      if (error) return fatal(*error);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage_text, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("brismore %s\n", BRISMORE_VERSION);
      return 0;
    }
    if (arg == "--instructions") {
      instructions = true;
    } else if (arg == "-q" || arg == "--quiet") {
      quiet = true;
    } else if (arg == "--m1-wait") {
      options.m1_wait = true;
    } else if (arg == "-o" || arg == "--output-dir") {
      if (++i == argc) return fatal("option " + arg + " needs a directory\n" + usage_text);
      output = argv[i];
    } else if (arg.rfind("--output-dir=", 0) == 0) {
      output = arg.substr(std::strlen("--output-dir="));
    } else if (arg == "--") {
      for (++i; i < argc; ++i) sources.emplace_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fatal("unknown option " + arg + "\n" + usage_text);
    } else {
      sources.push_back(arg);
    }
  }
  if (instructions) return print_instructions(options);
  if (sources.empty()) return fatal(std::string("no source file given\n") + usage_text);
  // Every usage error is found before any source is assembled.
  for (const auto& request : emits)
    if (!request.file.empty() && sources.size() > 1)
      return fatal("--emit " + request.format + "=" + request.file +
                   " names one file for several sources");
  std::vector<run_options> plans(sources.size(), options);
  for (std::size_t s = 0; s < sources.size(); ++s)
    if (const auto error =
            plan_outputs(sources[s], source_place(sources[s], output), emits, plans[s].output))
      return fatal(*error);
  int status = 0;
  for (std::size_t s = 0; s < sources.size(); ++s)
    status = std::max(status, assemble(sources[s], output, quiet, sources.size() > 1, plans[s]));
  return status;
}
