// The line assembler's entry points, without the reader: the input is cut into lines at each
// carriage return or CR LF pair (a line from the reader never holds a carriage return, so source
// files serve as inputs as they are), and the lines go through the entry points of the four
// passes in the driver's order, against objects built as a run builds them. Besides what the
// sanitizers catch: a line that emits bytes must advance the location counter by exactly that
// many, and in a run without errors every line must have the same address in the final pass as
// in pass 1 (sizes depend on syntax only). With errors the addresses may differ: an ORG of a
// label defined further down counts the label as 0 in pass 1 and is refused (error 30) in the
// final pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Fuzz_support.h"
#include "Instruction_table.h"
#include "Line_assembly_parts.h"
#include "Shared_types.h"

using namespace fuzz_support;

namespace {

// The reader delivers at most 255 bytes, which tab expansion can stretch to 286 characters.
constexpr std::size_t longest_line = 286;

// The objects of one run, wired together as the run wires them.
struct run_objects {
  null_summary summary;
  line_assembly_parts parts{instruction_table::shared_directory(), summary};
};

std::vector<vecofchar> lines_of(std::string_view input) {
  std::vector<vecofchar> lines;
  while (true) {
    const std::size_t end = std::min(input.find('\r'), input.size());
    const std::string_view text = input.substr(0, std::min(end, longest_line));
    lines.emplace_back(text.begin(), text.end());
    if (end == input.size()) break;
    input.remove_prefix(end + 1);
    if (!input.empty() && input.front() == '\n') input.remove_prefix(1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scratch_directory directory;
  const auto lines = lines_of({reinterpret_cast<const char*>(data), size});
  run_objects run;
  auto& assembler = run.parts.line_assembler;
  vecofchar buffer;
  auto give = [&](std::size_t i) { buffer.assign(lines[i].begin(), lines[i].end()); };

  std::vector<std::uint16_t> addresses(lines.size() + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    addresses[i] = run.parts.state.location_counter;
    give(i);
    assembler.assemble_line_pass_1(buffer);
  }
  addresses[lines.size()] = run.parts.state.location_counter;

  run.parts.state.pass_number = 2;
  if (!run.parts.labels.no_labels())
    for (std::size_t i = 0; i < lines.size(); ++i) {
      give(i);
      assembler.assemble_line(buffer, 2);
    }

  run.parts.state.pass_number = 3;
  const std::uint64_t sweep_limit = std::uint64_t{assembler.equ_line_count()} + 1;
  for (std::uint32_t sweep = 1; run.parts.state.another_sweep; ++sweep) {
    if (sweep > sweep_limit) {
      assembler.set_unsettled(true);
      break;
    }
    run.parts.state.another_sweep = false;
    assembler.set_sweep(sweep);
    for (std::size_t i = lines.size(); i-- > 0;) {
      give(i);
      assembler.assemble_line_pass_3(buffer);
    }
  }
  run.parts.labels.clear_saved_locations();

  run.parts.object_file.create(directory.path(), "LINES.asm");
  run.parts.listing.create(directory.path(), "LINES.asm");
  run.parts.state.pass_number = 4;
  run.parts.state.location_counter = 0;
  bool addresses_agree = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ++run.parts.line_count;
    const std::uint16_t before = run.parts.state.location_counter;
    const std::uint32_t bytes_before = run.parts.object_file.byte_total();
    give(i);
    const auto record = assembler.assemble_line_pass_4(buffer);
    const std::uint32_t emitted = run.parts.object_file.byte_total() - bytes_before;
    addresses_agree = addresses_agree && before == addresses[i];
    check(record.line_address == before, "the record's address is the line's address");
    check(emitted <= 4 && record.has_code == (emitted != 0), "at most four bytes, and has_code");
    if (emitted != 0)
      check(static_cast<std::uint16_t>(before + emitted) == run.parts.state.location_counter,
            "the location counter advances by the bytes emitted");
    if (emitted < 4)
      check(record.code_bytes >> (8 * emitted) == 0, "code bytes fit the bytes emitted");
    check(!record.instruction || !record.timing_text.empty(), "an instruction has a timing text");
  }
  addresses_agree = addresses_agree && run.parts.state.location_counter == addresses[lines.size()];
  check(addresses_agree || run.parts.errors.error_count() != 0,
        "without errors, every line has the same address in pass 1 and pass 4");
  run.parts.object_file.finish();
  run.parts.listing.close();
  return 0;
}
