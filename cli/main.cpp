// brismore: the command-line assembler. Assembles source files with the same run as the
// desktop program, prints the summary, and reports errors in the form editors understand.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Assembly_run.h"
#include "Error_catalogue.h"
#include "Instruction_table.h"
#include "Machine_timing.h"
#include "Run_options.h"
#include "Summary_interface.h"

namespace {

constexpr const char* usage_text =
    "Usage: brismore [-o DIR | --output-dir DIR] [-q | --quiet] [--cpc-timing rounded|measured]\n"
    "                [--m1-wait] SOURCE...\n"
    "       brismore --instructions [--cpc-timing rounded|measured] [--m1-wait]\n"
    "       brismore --help | --version\n"
    "\n"
    "Assembles each Z80 SOURCE into NAME.obj (Intel HEX) and NAME.lst (listing), NAME being\n"
    "the source's file name without its last three characters.\n"
    "\n"
    "  -o, --output-dir DIR  write the output files into DIR (default: the source's directory)\n"
    "  -q, --quiet           print nothing on success\n"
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
    "Exit status: 0 when no error was reported (object file produced), 1 when assembly errors\n"
    "were reported (see the listing), 2 on a fatal error or bad usage.\n";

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

int assemble(const std::string& source, const std::string& output_option, bool quiet,
             bool name_the_source, const run_options& options) {
  const std::size_t slash = source.rfind('/');
  const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  const std::string directory = slash == std::string::npos ? "." : source.substr(0, slash + 1);
  const std::string output = output_option.empty() ? directory : output_option;
  if (name.empty()) return fatal(std::string(fatal_error_text(error_code::source_not_opened)));
  console_summary summary(source);
  try {
    const auto& instructions = instruction_table::shared_directory();
    assembly_run run(instructions, summary, options);
    try {
      run.assemble(name, directory, output);
    } catch (const std::exception&) {
      run.clean_up_after_fatal_error();
      throw;
    }
    if (!quiet || run.error_count() != 0) {
      if (name_the_source) std::printf("%s:\n", source.c_str());
      summary.print();
    }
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
  run_options options;
  const auto set_cpc_timing = [&](const std::string& kind) {
    if (kind == "rounded")
      options.cpc_timing = cpc_timing_kind::rounded;
    else if (kind == "measured")
      options.cpc_timing = cpc_timing_kind::measured;
    else
      return false;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
    } else if (arg == "--cpc-timing" || arg.rfind("--cpc-timing=", 0) == 0) {
      std::string kind;
      if (arg.size() > std::strlen("--cpc-timing"))
        kind = arg.substr(std::strlen("--cpc-timing="));
      else if (++i < argc)
        kind = argv[i];
      if (!set_cpc_timing(kind))
        return fatal("option --cpc-timing needs rounded or measured\n" + std::string(usage_text));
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
  int status = 0;
  for (const auto& source : sources)
    status = std::max(status, assemble(source, output, quiet, sources.size() > 1, options));
  return status;
}
