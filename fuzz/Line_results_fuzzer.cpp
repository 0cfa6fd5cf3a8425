// Lines through the run's own pass protocol: the input is cut into lines at each
// carriage return or CR LF pair (so source files serve as inputs as they are), saved with CR LF
// line ends and assembled by an assembly_run, with a checking output at the run's seam. Besides
// what the sanitizers catch: a line's address is where the previous line left the location
// counter (its address plus its bytes, or its ORG), a line of a strict source places at most
// four bytes, an instruction has a timing text, and in a run without errors every line has the same
// address in the final pass as in pass 1 (sizes depend on syntax only). With errors the addresses
// may differ: an ORG of a label defined further down counts the label as 0 in pass 1 and is refused
// (error 30) in the final pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Fuzz_support.h"
#include "Memory_output_store.h"
#include "base/Summary_interface.h"
#include "encode/Line_result.h"
#include "instructions/Instruction_table.h"
#include "run/Assembly_run.h"
#include "system/Instruction_library.h"
#include "system/Linux_source_access.h"

using namespace fuzz_support;

namespace {

// Each piece between carriage returns keeps its first 286 bytes (once the tab-expanded length of
// a 255-byte line), which keeps the written files small. The reader takes at most 255 bytes of a
// line and skips the rest up to its line feed, so a kept piece can still run past that limit;
// what the cut drops (more of a skipped rest, or the lines a line feed further on would start)
// is not assembled.
constexpr std::size_t longest_line = 286;

std::string source_of(std::string_view input) {
  std::string source;
  while (true) {
    const std::size_t end = std::min(input.find('\r'), input.size());
    source.append(input.substr(0, std::min(end, longest_line)));
    if (end == input.size()) break;
    source.append("\r\n");
    input.remove_prefix(end + 1);
    if (!input.empty() && input.front() == '\n') input.remove_prefix(1);
  }
  return source;
}

class checking_output : public line_output {
 public:
  // An empty source has one (empty) line in pass 1 and none in the final pass.
  checking_output(bool empty_source, bool extended)
      : empty_source_(empty_source), extended_(extended) {}

  void first_pass_line(std::uint16_t address) override { first_pass_addresses_.push_back(address); }

  void final_pass_line(std::uint32_t line_number, const line_result& line) override {
    check(line.address == next_address_, "a line starts where the previous one left off");
    check(extended_ || line.bytes.size() <= 4, "at most four bytes in a strict source");
    check(!line.instruction || !line.instruction->timing().empty(),
          "an instruction has a timing text");
    next_address_ = line.sets_origin ? line.origin
                                     : static_cast<std::uint16_t>(line.address + line.bytes.size());
    check(line_number == ++lines_, "lines are numbered from 1");
    addresses_agree_ = addresses_agree_ && line_number <= first_pass_addresses_.size() &&
                       first_pass_addresses_[line_number - 1] == line.address;
  }

  void final_pass_done(const labels_handler::label_table&, std::uint32_t errors) override {
    check(lines_ == (empty_source_ ? 0 : first_pass_addresses_.size()),
          "the final pass visits every line of pass 1");
    check(addresses_agree_ || errors != 0,
          "without errors, every line has the same address in pass 1 and pass 4");
  }

 private:
  bool empty_source_;
  bool extended_;
  std::vector<std::uint16_t> first_pass_addresses_;
  std::uint16_t next_address_ = 0;
  std::uint32_t lines_ = 0;
  bool addresses_agree_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scratch_directory directory;
  static const std::string source_path = directory.file("LINES.asm");
  const std::string source = source_of({reinterpret_cast<const char*>(data), size});
  write_file(source_path, source);
  null_summary summary;
  checking_output output(source.empty(), opts_in_extended(source));
  linux_source_access sources;
  memory_outputs::memory_output_store outputs;
  assembly_run run(instruction_table::shared_directory(), summary, sources, outputs);
  run.add_output(output);
  run.assemble("LINES.asm", directory.path(), directory.path());
  return 0;
}
