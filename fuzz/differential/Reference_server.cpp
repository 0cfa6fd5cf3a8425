// The reference side of the differential check, built against the core of an earlier revision:
// reads sources from standard input (a 32-bit length, then the bytes), assembles each in a
// scratch directory as the command-line tool does, and answers with the outcome (a 32-bit length,
// then the text). It is written for the revision before the core became stages over a line table
// (2d68381), whose run took the instruction directory and the summary alone; fuzz/differential/
// README.md says how to build it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Assembly_run.h"
#include "Error_catalogue.h"
#include "Instruction_table.h"
#include "Summary_interface.h"

// After the core's headers: the outcome is made with the summary interface they declare.
#include "Outcome.h"

namespace {

// The summary interface of the reference revision: lines by number.
struct reference_summary : differential::recording_summary {
  void line_error(std::uint32_t line, unsigned code, std::string_view text) override {
    record_error(line, code, text);
  }
  void line_warning(std::uint32_t line, std::string_view text) override {
    record_warning(line, text);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string directory = argv[1];
  const std::string source_path = directory + "/DIFF.asm";
  const std::string listing_path = directory + "/DIFF.lst";
  const std::string object_path = directory + "/DIFF.obj";
  const auto& instructions = instruction_table::shared_directory();
  while (true) {
    std::string source;
    if (!differential::receive(0, source)) return 0;
    std::remove(listing_path.c_str());
    std::remove(object_path.c_str());
    FILE* file = std::fopen(source_path.c_str(), "wb");
    std::fwrite(source.data(), 1, source.size(), file);
    std::fclose(file);
    reference_summary summary;
    assembly_run run(instructions, summary);
    unsigned fatal = 0;
    try {
      run.assemble("DIFF.asm", directory, directory);
    } catch (const fatal_error& e) {
      fatal = e.code();
      run.clean_up_after_fatal_error();
    }
    const std::string text =
        differential::outcome(fatal, run.error_count(), summary, listing_path, object_path);
    if (!differential::send(1, text)) return 1;
  }
}
