// Whole runs: the input is a source file in a scratch directory, assembled exactly as the
// command-line tool assembles it, fatal-error clean-up included, with its outputs kept in memory.
// Besides what the sanitizers catch, every run must leave the files it promises: the source
// untouched; after a completed run a listing with the right verdict and either a complete object
// file (no errors) or none; after a fatal error (only a lone carriage return is possible here)
// no output file at all, not even the stale ones put there before the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "Fuzz_support.h"
#include "Memory_output_store.h"
#include "base/Error_catalogue.h"
#include "base/Summary_interface.h"
#include "instructions/Instruction_table.h"
#include "run/Assembly_run.h"
#include "system/Instruction_library.h"
#include "system/Linux_source_access.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scratch_directory directory;
  static const std::string source_path = directory.file("FUZZ.asm");
  static const std::string object_path = directory.file("FUZZ.obj");
  static const std::string listing_path = directory.file("FUZZ.lst");
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  write_file(source_path, source);

  null_summary summary;
  linux_source_access sources;
  memory_outputs::memory_output_store outputs;
  // What an earlier run left: a run must replace it or clear it away.
  outputs.files[object_path] = outputs.files[listing_path] = "stale";
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  unsigned fatal = 0;
  try {
    run.assemble("FUZZ.asm", directory.path(), directory.path());
  } catch (const fatal_error& e) {
    fatal = e.code();
    run.clean_up_after_fatal_error();
  }

  check(read_file(source_path) == source, "the source file is unchanged");
  if (fatal != 0) {
    // Any other fatal error here is a standard-library exception that escaped the run.
    check(fatal == error_code::lone_carriage_return, "the only fatal error is 29");
    check(outputs.files.empty(), "no output file after error 29");
    return 0;
  }
  check(outputs.has(listing_path), "a completed run leaves its listing");
  const std::string& listing = outputs.files[listing_path];
  check(line_feeds_follow_carriage_returns(listing), "listing line ends are CR LF");
  constexpr std::string_view produced = "An object file has been produced.";
  constexpr std::string_view not_produced = "An object file has not been produced due to errors.";
  const std::string_view verdict = run.error_count() == 0 ? produced : not_produced;
  check(listing.size() >= verdict.size() &&
            std::string_view(listing).substr(listing.size() - verdict.size()) == verdict,
        "the listing ends with the verdict");
  if (run.error_count() == 0) {
    check(outputs.has(object_path), "a run without errors leaves an object file");
    check(valid_object_file(outputs.files[object_path]), "the object file is complete Intel HEX");
  } else {
    check(!outputs.has(object_path), "a run with errors leaves no object file");
  }
  return 0;
}
