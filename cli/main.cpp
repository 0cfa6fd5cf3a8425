// brismore: the command-line assembler. Assembles source files with the same run as the
// desktop program, prints the summary, and reports errors in the form editors understand.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Command_line.h"
#include "Console_summary.h"
#include "Usage.h"
#include "base/Error_catalogue.h"
#include "base/Run_options.h"
#include "instructions/Instruction_table.h"
#include "listing/Machine_timing.h"
#include "run/Assembly_run.h"
#include "system/Instruction_library.h"
#include "system/Linux_output_store.h"
#include "system/Linux_source_access.h"

namespace {

int fatal(const std::string& text) {
  std::fprintf(stderr, "brismore: %s\n", text.c_str());
  return 2;
}

// A fatal error of a source line as FILE:LINE: fatal error N: TEXT, which editors read like the
// line errors (FILE the source, or the included file the error names); any other as
// brismore: FILE: TEXT (REASON), with the file and the system's reason where there are any.
int fatal(const std::string& source, const fatal_error& error) {
  std::string text = error.what();
  if (error.line() != 0) {
    // The catalogue text begins with its code, which the prefix already shows.
    text.erase(0, text.find(' ') + 1);
    const std::string& file = error.path().empty() ? source : error.path();
    std::fprintf(stderr, "%s:%u: fatal error %u: %s\n", file.c_str(), unsigned{error.line()},
                 error.code(), text.c_str());
    return 2;
  }
  if (!error.path().empty()) text = error.path() + ": " + text;
  if (!error.reason().empty()) text += " (" + error.reason() + ")";
  return fatal(text);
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
  } catch (const fatal_error& e) {
    return fatal({}, e);
  } catch (const std::exception& e) {
    return fatal(e.what());
  }
  return 0;
}

// The instruction directory, loaded from Brismoretab.so for the first source that needs it and
// kept for the others; a load that failed is tried again for the next source.
class directory_for_sources {
 public:
  const instruction_table::instruction_directory& get() {
    if (!directory_)
      directory_ =
          instruction_table::load_instruction_set(instruction_table::library_locations::standard());
    return *directory_;
  }

 private:
  std::optional<instruction_table::instruction_directory> directory_;
};

int assemble(directory_for_sources& directory, const std::string& source, const source_place& place,
             bool quiet, bool name_the_source, const run_options& options, output_store& store) {
  if (place.name.empty())
    return fatal(source, fatal_error(error_code::source_not_opened).about(source, "no file name"));
  console_summary summary(source);
  try {
    linux_source_access reader;
    assembly_run run(directory.get(), summary, reader, store);
    try {
      run.assemble(place.name, place.directory, place.output, options);
    } catch (const std::exception&) {
      run.clean_up_after_fatal_error();
      throw;
    }
    if (!quiet || run.error_count() != 0) {
      std::fflush(stderr);
      if (name_the_source) std::printf("%s:\n", source.c_str());
      summary.print();
    }
    for (const auto& warning : run.output_warnings())
      std::fprintf(stderr, "brismore: warning: %s\n", warning.c_str());
    for (const auto& refusal : run.output_refusals()) fatal(refusal);
    if (!run.output_refusals().empty()) return 2;
    return run.error_count() == 0 ? 0 : 1;
  } catch (const fatal_error& e) {
    return fatal(source, e);
  } catch (const std::exception& e) {
    return fatal(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Diagnostics are written in blocks, not a write call each (a program that wraps round the
  // address space may draw a warning for every line); they are flushed before the summary.
  static char diagnostics[1 << 16];
  std::setvbuf(stderr, diagnostics, _IOFBF, sizeof diagnostics);
  const command_line line = read_command_line(argc, argv);
  if (line.usage_error) return fatal(*line.usage_error);
  if (line.help) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  if (line.version) {
    std::printf("brismore %s\n", BRISMORE_VERSION);
    return 0;
  }
  const auto& sources = line.sources;
  if (line.instructions) return print_instructions(line.options);
  if (sources.empty()) return fatal(std::string("no source file given\n") + usage_text);
  // Every usage error is found before any source is assembled.
  for (const auto& request : line.emits)
    if (!request.file.empty() && sources.size() > 1)
      return fatal("--emit " + request.format + "=" + request.file +
                   " names one file for several sources");
  std::vector<source_place> places;
  std::vector<run_options> plans(sources.size(), line.options);
  for (std::size_t s = 0; s < sources.size(); ++s) {
    places.emplace_back(sources[s], line.output);
    if (const auto error = plan_outputs(sources[s], places[s], line.emits, plans[s].output))
      return fatal(*error);
  }
  if (const auto error = find_shared_outputs(sources, places, plans)) return fatal(*error);
  directory_for_sources directory;
  linux_output_store store;
  int status = 0;
  for (std::size_t s = 0; s < sources.size(); ++s)
    status = std::max(status, assemble(directory, sources[s], places[s], line.quiet,
                                       sources.size() > 1, plans[s], store));
  return status;
}
