// Whole runs: the input is a source file, assembled into a scratch directory exactly as the
// command-line tool assembles it, fatal-error clean-up included. Besides what the sanitizers
// catch, every run must leave the files it promises: the source untouched; after a completed
// run a listing with the right verdict and either a complete object file (no errors) or none;
// after a fatal error (only a lone carriage return is possible here) no output file at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "Fuzz_support.h"
#include "base/Error_catalogue.h"
#include "base/Summary_interface.h"
#include "instructions/Instruction_table.h"
#include "run/Assembly_run.h"
#include "system/Linux_source_access.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scratch_directory directory;
  static const std::string source_path = directory.file("FUZZ.asm");
  static const std::string object_path = directory.file("FUZZ.obj");
  static const std::string listing_path = directory.file("FUZZ.lst");
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  std::remove(object_path.c_str());
  std::remove(listing_path.c_str());
  write_file(source_path, source);

  null_summary summary;
  assembly_run run(instruction_table::shared_directory(), summary, linux_sources());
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
    check(!exists(object_path) && !exists(listing_path), "no output file after error 29");
    return 0;
  }
  check(exists(listing_path), "a completed run leaves its listing");
  const std::string listing = read_file(listing_path);
  check(line_feeds_follow_carriage_returns(listing), "listing line ends are CR LF");
  constexpr std::string_view produced = "An object file has been produced.";
  constexpr std::string_view not_produced = "An object file has not been produced due to errors.";
  const std::string_view verdict = run.error_count() == 0 ? produced : not_produced;
  check(listing.size() >= verdict.size() &&
            std::string_view(listing).substr(listing.size() - verdict.size()) == verdict,
        "the listing ends with the verdict");
  if (run.error_count() == 0) {
    check(exists(object_path), "a run without errors leaves an object file");
    check(valid_object_file(read_file(object_path)), "the object file is complete Intel HEX");
  } else {
    check(!exists(object_path), "a run with errors leaves no object file");
  }
  return 0;
}
