// The differential check: every input is assembled by this core and by the reference server (the
// core of an earlier revision, fuzz/differential/Reference_server.cpp) and the outcomes must be
// equal: fatal error, summary figures, errors and warnings with their lines, listing and object
// file byte for byte. BRISMORE_REFERENCE_SERVER names the server program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Error_catalogue.h"
#include "base/Summary_interface.h"
#include "instructions/Instruction_table.h"
#include "run/Assembly_run.h"
#include "system/Linux_output_store.h"
#include "system/Linux_source_access.h"

// After the core's headers: the outcome is made with the summary interface they declare.
#include "Fuzz_support.h"
#include "Outcome.h"
#include "system/Instruction_library.h"

namespace {

// The reference server on two pipes. A server that stopped (killed from outside, say) is started
// again and asked again; only a server that cannot answer a fresh request stops the check.
struct reference_server {
  int to = -1;
  int from = -1;
  pid_t pid = 0;
  reference_server() { start(); }
  void start() {
    const char* program = std::getenv("BRISMORE_REFERENCE_SERVER");
    const char* directory = std::getenv("BRISMORE_REFERENCE_DIRECTORY");
    if (program == nullptr || directory == nullptr) {
      std::fprintf(stderr, "BRISMORE_REFERENCE_SERVER and _DIRECTORY must be set\n");
      std::abort();
    }
    int request[2];
    int answer[2];
    if (::pipe(request) != 0 || ::pipe(answer) != 0) std::abort();
    pid = ::fork();
    if (pid == 0) {
      ::dup2(request[0], 0);
      ::dup2(answer[1], 1);
      ::close(request[1]);
      ::close(answer[0]);
      ::execl(program, program, directory, static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(request[0]);
    ::close(answer[1]);
    to = request[1];
    from = answer[0];
    ::signal(SIGPIPE, SIG_IGN);
  }
  bool ask(const std::string& source, std::string& text) {
    return differential::send(to, source) && differential::receive(from, text);
  }
  std::string outcome(const std::string& source) {
    std::string text;
    if (ask(source, text)) return text;
    // A server that still runs may be half-way through a request: it goes.
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fprintf(stderr, "differential: the reference server stopped (status %d); started again\n",
                 status);
    ::close(to);
    ::close(from);
    start();
    if (!ask(source, text)) {
      std::fprintf(stderr, "differential: the reference server cannot answer\n");
      std::abort();
    }
    return text;
  }
};

// The summary interface of this core: lines by file and number (a strict source has one file).
struct core_summary : differential::recording_summary {
  void line_error(const source_location& where, unsigned code, std::string_view text) override {
    record_error(where.line, code, text);
  }
  void line_warning(const source_location& where, std::string_view text) override {
    record_warning(where.line, text);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static reference_server server;
  static const std::string directory = [] {
    char path[] = "/dev/shm/brismore-differential-XXXXXX";
    if (::mkdtemp(path) == nullptr) std::abort();
    return std::string(path);
  }();
  const std::string source = differential::source_of({reinterpret_cast<const char*>(data), size});
  // The reference does not know the extended language: such a source is only assembled (for
  // crashes), not compared.
  const bool compared = !fuzz_support::opts_in_extended(source);
  const std::string expected = compared ? server.outcome(source) : std::string();

  const std::string source_path = directory + "/DIFF.asm";
  const std::string listing_path = directory + "/DIFF.lst";
  const std::string object_path = directory + "/DIFF.obj";
  std::remove(listing_path.c_str());
  std::remove(object_path.c_str());
  FILE* file = std::fopen(source_path.c_str(), "wb");
  std::fwrite(source.data(), 1, source.size(), file);
  std::fclose(file);
  core_summary summary;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  unsigned fatal = 0;
  try {
    run.assemble("DIFF.asm", directory, directory);
  } catch (const fatal_error& e) {
    fatal = e.code();
    run.clean_up_after_fatal_error();
  }
  const std::string found =
      differential::outcome(fatal, run.error_count(), summary, listing_path, object_path);
  if (compared && found != expected) {
    std::fprintf(stderr, "differential: outcomes differ\n--- reference\n%s\n--- this core\n%s\n",
                 expected.c_str(), found.c_str());
    std::abort();
  }
  return 0;
}
