// The reference side of the differential check, built against the core of an earlier revision:
// reads sources from standard input (a 32-bit length, then the bytes), assembles each in a
// scratch directory as the command-line tool does, and answers with the outcome (a 32-bit length,
// then the text).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Error_catalogue.h"
#include "base/Summary_interface.h"
#include "instructions/Instruction_table.h"
#include "run/Assembly_run.h"

// After the core's headers: the outcome is made with the summary interface they declare.
#include "Outcome.h"

namespace {

bool read_exactly(void* data, std::size_t size) {
  return std::fread(data, 1, size, stdin) == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string directory = argv[1];
  const std::string source_path = directory + "/DIFF.asm";
  const std::string listing_path = directory + "/DIFF.lst";
  const std::string object_path = directory + "/DIFF.obj";
  const auto& instructions = instruction_table::shared_directory();
  while (true) {
    std::uint32_t size = 0;
    if (!read_exactly(&size, sizeof size)) return 0;
    std::string source(size, '\0');
    if (!read_exactly(source.data(), size)) return 1;
    std::remove(listing_path.c_str());
    std::remove(object_path.c_str());
    FILE* file = std::fopen(source_path.c_str(), "wb");
    std::fwrite(source.data(), 1, source.size(), file);
    std::fclose(file);
    differential::recording_summary summary;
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
    const auto length = static_cast<std::uint32_t>(text.size());
    std::fwrite(&length, sizeof length, 1, stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}
