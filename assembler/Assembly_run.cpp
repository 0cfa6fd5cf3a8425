#include "Assembly_run.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "Error_catalogue.h"
#include "Line_pipeline.h"
#include "Output_names.h"

namespace {

std::int64_t hundredths_now() {
  using namespace std::chrono;
  return duration_cast<duration<std::int64_t, std::centi>>(steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string execution_time_text(std::int64_t hundredths) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15Lg", static_cast<long double>(hundredths) * 0.01L);
  return std::string(text) + " seconds";
}

assembly_run::assembly_run(const instruction_table::instruction_directory& directory,
                           summary_interface& summary, output_store& store)
    : summary_(summary),
      store_(store),
      parts_(directory),
      object_file_(summary),
      errors_(object_file_, listing_, summary),
      listing_lines_(listing_) {
  add_output(program_outputs_);
}

void assembly_run::assemble(const std::string& source_file_name,
                            const std::string& source_directory,
                            const std::string& output_directory, const run_options& options) {
  program_outputs_.set_options(options.output, source_file_name);
  listing_lines_.set_machine_timing(machine_timing(options));
  name_outputs(output_directory, source_file_name);
  try {
    run(source_file_name, source_directory, output_directory);
  } catch (const fatal_error&) {
    throw;
  } catch (const std::exception& e) {
    throw fatal_error(error_code::uncatalogued, e.what());
  }
}

void assembly_run::name_outputs(const std::string& output_directory,
                                const std::string& source_file_name) {
  object_path_ = output_path(output_directory, source_file_name, "obj");
  listing_path_ = output_path(output_directory, source_file_name, "lst");
}

void assembly_run::refuse_to_overwrite_source() {
  const std::string& source = reader_.path();
  constexpr const char* reason = "it would overwrite the source";
  if (store_.is_same_file(object_path_, source))
    throw fatal_error(error_code::object_file_not_created).about(object_path_, reason);
  if (store_.is_same_file(listing_path_, source))
    throw fatal_error(error_code::listing_file_not_created).about(listing_path_, reason);
  program_outputs_.refuse_to_overwrite(source);
}

// What an earlier run left at the name of an output this run did not write would pass for this
// run's: it goes, when it is a regular file (and not the source under another name).
void assembly_run::clear_unwritten_outputs() {
  std::vector<std::string> files = program_outputs_.unwritten_files();
  if (!object_file_.committed()) files.push_back(object_path_);
  if (!listing_.committed()) files.push_back(listing_path_);
  for (const std::string& file : files)
    if (!file.empty() && !store_.is_same_file(file, reader_.path())) store_.remove_stale(file);
}

void assembly_run::run(const std::string& source_file_name, const std::string& source_directory,
                       const std::string& output_directory) {
  const std::int64_t start = hundredths_now();
  open_source(source_file_name, source_directory);
  refuse_to_overwrite_source();
  run_pass_1();
  run_pass_2();
  run_pass_3();
  program_outputs_.check_entry(parts_.labels);
  create_outputs(output_directory, source_file_name);
  run_pass_4();
  reader_.close_source_file();
  object_file_.finish();
  finish_listing();
  for (line_output* output : outputs_) output->final_pass_done(parts_.labels, error_count());
  clear_unwritten_outputs();
  summary_.show_time(execution_time_text(hundredths_now() - start));
}

void assembly_run::create_outputs(const std::string& output_directory,
                                  const std::string& source_file_name) {
  name_outputs(output_directory, source_file_name);
  object_file_.create(store_, object_path_);
  listing_.create(store_, listing_path_);
}

// The error count, the label section and the verdict.
void assembly_run::finish_listing() {
  listing_.write_text("\nNumber of errors = ")
      .write_text(errors_text_(error_count()))
      .write_text("\n\n");
  if (!parts_.labels.no_labels()) {
    listing_lines_.write_label_section(parts_.labels);
    listing_.write_text("\n\n");
  } else {
    listing_.write_char('\n');
  }
  if (error_count() == 0) {
    listing_.write_text("An object file has been produced.");
    summary_.show_object_file_produced();
  } else {
    listing_.write_text("An object file has not been produced due to errors.");
    summary_.show_data_bytes("Not applicable");
  }
  listing_.close();
}

void assembly_run::clean_up_after_fatal_error() {
  reader_.close_source_file();
  object_file_.abandon_if_unfinished();
  listing_.drop();
  clear_unwritten_outputs();
}

void assembly_run::open_source(const std::string& source_file_name,
                               const std::string& source_directory) {
  reader_.open_source_file(source_file_name, source_directory);
  parts_.labels.reserve_for_source(reader_.size());
}

void assembly_run::begin_pass(std::uint8_t pass) {
  parts_.state.pass_number = pass;
}

const line_result& assembly_run::handle_first_pass_line(std::string_view text) {
  const line_result& line = parts_.line_assembler.assemble_line(text);
  if (line.label_added) summary_.show_labels(labels_text_(parts_.labels.label_count()));
  for (line_output* output : outputs_) output->first_pass_line(line);
  return line;
}

const line_result& assembly_run::handle_line(std::string_view text) {
  switch (parts_.state.pass_number) {
    case 1:
      return handle_first_pass_line(text);
    case 4: {
      const line_result& line = parts_.line_assembler.assemble_line(text);
      consume_final_pass_line(line);
      return line;
    }
    default:
      return parts_.line_assembler.assemble_line(text);
  }
}

void assembly_run::run_pass_1() {
  begin_pass(1);
  do {
    const std::size_t start = reader_.position();
    if (handle_first_pass_line(reader_.read_line()).equ_line) equ_lines_.push_back(start);
  } while (!reader_.at_end_of_file());
}

void assembly_run::handle_line_at(std::size_t start) {
  reader_.seek(start);
  handle_line(reader_.read_line());
}

// A forward pass over the lines; of them, only the EQU lines met in pass 1 do anything.
void assembly_run::run_pass_2() {
  begin_pass(2);
  if (parts_.labels.no_labels()) return;
  for (const std::size_t start : equ_lines_) handle_line_at(start);
}

// Backward sweeps while an EQU value changed. An acyclic set of N EQU lines settles within N + 1
// sweeps; EQUs that never settle stop at that bound and are reported in the final pass.
void assembly_run::run_pass_3() {
  const std::uint64_t sweep_limit = std::uint64_t{equ_lines_.size()} + 1;
  std::uint32_t sweeps = 0;
  while (parts_.state.another_sweep) {
    if (sweeps == sweep_limit) {
      parts_.state.unsettled = true;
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
  begin_pass(3);
  parts_.state.another_sweep = false;
  parts_.state.sweep = number;
  sweep_schedule_.begin_sweep(number, equ_lines_.size());
  bool changed_any = false;
  while (const auto line = sweep_schedule_.next_line()) {
    handle_line_at(equ_lines_[*line]);
    const bool changed = parts_.state.another_sweep;
    parts_.state.another_sweep = false;
    changed_any = changed_any || changed;
    if (number == 1) {
      const auto& assembler = parts_.line_assembler;
      std::array<equ_sweep_schedule::label, 2> reads{};
      for (std::size_t i = 0; i < assembler.labels_read().size(); ++i)
        reads[i] = parts_.labels.find_record(assembler.labels_read()[i]);
      sweep_schedule_.record(*line, parts_.labels.find_record(assembler.label_text()), reads);
    }
    sweep_schedule_.visited(*line, changed);
  }
  parts_.state.another_sweep = changed_any;
}

// The final pass assembles on a second thread, when the source is long enough for it to pay, while
// this one reads the lines ahead and consumes them (see Line_pipeline.h).
void assembly_run::run_pass_4() {
  begin_pass(4);
  reader_.rewind();
  // Only an empty file ends the final pass at once; a blank first line is listed as usual.
  if (reader_.size() == 0) return;
  line_count_ = 0;
  parts_.state.location_counter = 0;
  line_pipeline(reader_.text(), line_pipeline::pays_for(reader_.size()))
      .run(
          [this] {
            const std::string_view text = reader_.read_line();
            return line_pipeline::read_line{text, reader_.at_end_of_file()};
          },
          [this](std::string_view text) -> const line_result& {
            return parts_.line_assembler.assemble_line(text);
          },
          [this](const line_result& line) { consume_final_pass_line(line); });
  summary_.show_source_lines(lines_text_(line_count_));
}

// The final pass's use of a line: the summary's counts, a control line's command, the errors
// (each listed before its line), the bytes, the listing entry and the further outputs.
void assembly_run::consume_final_pass_line(const line_result& line) {
  ++line_count_;
  switch (line.kind) {
    case line_kind::instruction:
      summary_.show_instructions(instructions_text_(++instruction_count_));
      break;
    case line_kind::directive:
      summary_.show_directives(directives_text_(++directive_count_));
      break;
    case line_kind::command:
      summary_.show_commands(commands_text_(++command_count_));
      listing_lines_.carry_out(line.command);
      break;
    case line_kind::other:
      break;
  }
  for (const line_error error : line.errors) errors_.report_error(error, line_count_);
  if (line.sets_origin) object_file_.set_origin(line.origin);
  if (line.has_code()) object_file_.place_bytes({line.bytes.data(), line.byte_count}, line.address);
  // A control line's command takes the place of its entry.
  if (line.kind != line_kind::command) listing_lines_.write_entry(line);
  for (line_output* output : outputs_) output->final_pass_line(line_count_, line);
}
