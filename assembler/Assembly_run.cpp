#include "Assembly_run.h"

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "Error_catalogue.h"

namespace {

std::int64_t hundredths_now() {
  using namespace std::chrono;
  return duration_cast<duration<std::int64_t, std::centi>>(steady_clock::now().time_since_epoch())
      .count();
}

// Whether `path` names the file `known` describes.
bool is_file(const std::string& path, const struct stat& known) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_dev == known.st_dev &&
         info.st_ino == known.st_ino;
}

constexpr std::string_view no_code_field = "              ";
constexpr std::string_view continuation = "\n                 ";

}  // namespace

std::string execution_time_text(std::int64_t hundredths) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15Lg", static_cast<long double>(hundredths) * 0.01L);
  return std::string(text) + " seconds";
}

assembly_run::assembly_run(const instruction_table::instruction_directory& directory,
                           summary_interface& summary)
    : summary_(summary), parts_(directory, summary) {}

void assembly_run::assemble(const std::string& source_file_name,
                            const std::string& source_directory,
                            const std::string& output_directory, const run_options& options) {
  outputs_.set_options(options.output);
  timing_ = machine_timing(options);
  try {
    run(source_file_name, source_directory, output_directory);
  } catch (const fatal_error&) {
    throw;
  } catch (const std::exception& e) {
    throw fatal_error(0, e.what());
  }
}

void assembly_run::refuse_to_overwrite_source(const std::string& source_file_name,
                                              const std::string& output_directory) {
  struct stat source {};
  if (::stat(reader_.path().c_str(), &source) != 0) return;
  const auto output = [&](const char* extension) {
    return join_path(output_directory,
                     object_file_handler_class::output_file_name(source_file_name, extension));
  };
  if (is_file(output("obj"), source)) throw fatal_error(error_code::object_file_not_created);
  if (is_file(output("lst"), source)) throw fatal_error(error_code::listing_file_not_created);
}

void assembly_run::run(const std::string& source_file_name, const std::string& source_directory,
                       const std::string& output_directory) {
  const std::int64_t start = hundredths_now();
  open_source(source_file_name, source_directory);
  refuse_to_overwrite_source(source_file_name, output_directory);
  run_pass_1();
  run_pass_2();
  run_pass_3();
  outputs_.check_entry(parts_.labels);
  outputs_.remove_stale_files();
  parts_.object_file.create(output_directory, source_file_name);
  object_path_ = parts_.object_file.path();
  parts_.listing.create(output_directory, source_file_name);
  listing_path_ = parts_.listing.path();
  parts_.object_file.set_placement_sink(&outputs_);
  run_pass_4();
  reader_.close_source_file();
  parts_.object_file.finish();
  parts_.listing.write_text("\nNumber of errors = ")
      .write_text(decimal_(parts_.errors.error_count()))
      .write_text("\n\n");
  if (!parts_.labels.no_labels()) {
    parts_.labels.list_labels(parts_.listing);
    parts_.listing.write_text("\n\n");
  } else {
    parts_.listing.write_char('\n');
  }
  if (parts_.errors.error_count() == 0) {
    parts_.listing.write_text("An object file has been produced.");
    summary_.show_object_file_produced();
  } else {
    parts_.listing.write_text("An object file has not been produced due to errors.");
    summary_.show_data_bytes("Not applicable");
  }
  parts_.listing.close();
  if (parts_.errors.error_count() == 0)
    output_refusals_ = outputs_.write(parts_.labels, source_file_name);
  summary_.show_time(execution_time_text(hundredths_now() - start));
}

void assembly_run::clean_up_after_fatal_error() {
  reader_.close_source_file();
  parts_.object_file.abandon_if_unfinished();
  parts_.listing.close_and_delete();
}

void assembly_run::open_source(const std::string& source_file_name,
                               const std::string& source_directory) {
  reader_.open_source_file(source_file_name, source_directory);
  parts_.labels.reserve_for_source(reader_.size());
}

void assembly_run::run_pass_1() {
  do {
    const std::size_t start = reader_.position();
    reader_.read_line(line_buffer_);
    parts_.line_assembler.assemble_line_pass_1(line_buffer_);
    if (parts_.line_assembler.equ_line()) equ_lines_.push_back(start);
    line_buffer_.clear();
  } while (!reader_.at_end_of_file());
}

void assembly_run::handle_line_at(std::size_t start, std::uint8_t pass) {
  reader_.seek(start);
  reader_.read_line(line_buffer_);
  if (pass == 2)
    parts_.line_assembler.assemble_line(line_buffer_, 2);
  else
    parts_.line_assembler.assemble_line_pass_3(line_buffer_);
  line_buffer_.clear();
}

// A forward pass over the lines; of them, only the EQU lines met in pass 1 do anything.
void assembly_run::run_pass_2() {
  parts_.state.pass_number = 2;
  if (parts_.labels.no_labels()) return;
  for (const std::size_t start : equ_lines_) handle_line_at(start, 2);
}

// Backward sweeps while an EQU value changed. An acyclic set of N EQU lines settles within N + 1
// sweeps; EQUs that never settle stop at that bound and are reported in the final pass.
void assembly_run::run_pass_3() {
  const std::uint64_t sweep_limit = std::uint64_t{parts_.line_assembler.equ_line_count()} + 1;
  std::uint32_t sweeps = 0;
  while (parts_.state.another_sweep) {
    if (sweeps == sweep_limit) {
      parts_.line_assembler.set_unsettled(true);
      break;
    }
    run_sweep(++sweeps);
    if (parts_.state.another_sweep) sweeps = sweep_schedule_.end_sweep(sweeps, sweep_limit);
  }
  parts_.labels.clear_saved_locations();
}

// One backward sweep over the lines. Only EQU lines do anything there, and the lines a sweep
// would find backwards (each starts after a line feed, or at the start of the file) are those of
// pass 1; of pass 1's EQU lines, the schedule picks those whose labels changed, last first.
void assembly_run::run_sweep(std::uint32_t number) {
  parts_.state.pass_number = 3;
  parts_.state.another_sweep = false;
  parts_.line_assembler.set_sweep(number);
  sweep_schedule_.begin_sweep(number, equ_lines_.size());
  bool changed_any = false;
  while (const auto line = sweep_schedule_.next_line()) {
    handle_line_at(equ_lines_[*line], 3);
    const bool changed = parts_.state.another_sweep;
    parts_.state.another_sweep = false;
    changed_any = changed_any || changed;
    if (sweep_schedule_.knows(*line)) {
      sweep_schedule_.visited(*line, changed);
      continue;
    }
    const auto& assembler = parts_.line_assembler;
    std::array<equ_sweep_schedule::label, 2> reads{};
    for (std::size_t i = 0; i < assembler.labels_read().size(); ++i)
      reads[i] = parts_.labels.find_record(assembler.labels_read()[i]);
    sweep_schedule_.record(*line, parts_.labels.find_record(assembler.label_text()), reads);
    sweep_schedule_.visited(*line, changed);
  }
  parts_.state.another_sweep = changed_any;
}

void assembly_run::run_pass_4() {
  parts_.state.pass_number = 4;
  reader_.rewind();
  reader_.read_line(line_buffer_);
  // Only an empty file ends the final pass at once; a blank first line is listed as usual.
  if (line_buffer_.empty() && reader_.at_end_of_file() && reader_.size() == 0) return;
  parts_.line_count = 0;
  parts_.state.location_counter = 0;
  while (true) {
    ++parts_.line_count;
    auto record = parts_.line_assembler.assemble_line_pass_4(line_buffer_);
    if (record.instruction != nullptr && timing_.changes_timing())
      record.timing_text = timing_.timing_text(record.instruction->opcode(), record.timing_text,
                                               parts_.state.amstrad_timing);
    if (!record.listing_written) write_listing_entry(record, parts_.line_assembler.current_text());
    outputs_.report_overlaps(summary_);
    if (parts_.state.hex_address_toggle_pending) {
      parts_.state.hex_addresses = !parts_.state.hex_addresses;
      parts_.state.hex_address_toggle_pending = false;
    }
    if (parts_.state.cycle_counting && record.instruction != nullptr)
      parts_.state.cycle_total += parts_.state.cycle_count(record.timing_text.c_str());
    line_buffer_.clear();
    if (reader_.at_end_of_file()) break;
    reader_.read_line(line_buffer_);
  }
  summary_.show_source_lines(decimal_(parts_.line_count));
}

void assembly_run::write_listing_entry(const source_file_line::source_line_data& record,
                                       const vecofchar& source_line) {
  if (record.has_code) {
    if (parts_.state.hex_addresses)
      parts_.listing.write_hex(record.line_address, 4).write_text("  ");
    else
      parts_.listing.write_decimal(record.line_address, true);
    parts_.listing.write_code(record.code_bytes, record.leading_zero);
  } else {
    parts_.listing.write_text(no_code_field);
  }
  parts_.listing.write_char(' ');
  if (parts_.state.timing_column && record.instruction != nullptr) {
    const std::string& timing = record.timing_text;
    parts_.listing.write_count(parts_.state.cycle_count(timing.c_str()), 2);
    if (timing.size() > 2) {
      const std::string_view rest = std::string_view(timing).substr(2);
      const std::size_t comma = rest.find(',');
      parts_.listing.write_text(rest.substr(0, comma + 1));
      const std::string_view second = rest.substr(comma + 1);
      // `second` runs to the end of the timing text, so its data is null-terminated.
      parts_.listing.write_count(parts_.state.cycle_count(second.data()), 1);
      const std::size_t blank = second.find(' ');
      if (blank != std::string_view::npos) parts_.listing.write_text(second.substr(blank));
      parts_.listing.write_text(continuation);
    }
  } else {
    parts_.listing.write_text("  ");
  }
  parts_.listing.write_char(' ').write_text(to_view(source_line)).write_char('\n');
}
