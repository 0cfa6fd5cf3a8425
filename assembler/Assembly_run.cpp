#include "Assembly_run.h"

#include <sys/stat.h>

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

}  // namespace

std::string execution_time_text(std::int64_t hundredths) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15Lg", static_cast<long double>(hundredths) * 0.01L);
  return std::string(text) + " seconds";
}

assembly_run::assembly_run(const instruction_table::instruction_directory& directory,
                           summary_interface& summary)
    : summary_(summary),
      parts_(directory),
      object_file_(summary),
      errors_(object_file_, listing_, summary),
      listing_lines_(listing_) {}

void assembly_run::assemble(const std::string& source_file_name,
                            const std::string& source_directory,
                            const std::string& output_directory) {
  try {
    run(source_file_name, source_directory, output_directory);
  } catch (const fatal_error&) {
    throw;
  } catch (const std::exception& e) {
    throw fatal_error(error_code::unexpected_failure, e.what());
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
  create_outputs(output_directory, source_file_name);
  run_pass_4();
  if (reader_.changed_since_read()) {
    // Nothing made from a file that changed under the passes may be left behind.
    object_file_.abandon();
    throw fatal_error(error_code::source_changed);
  }
  reader_.close_source_file();
  object_file_.finish();
  finish_listing();
  for (line_output* output : outputs_) output->final_pass_done(parts_.labels, error_count());
  summary_.show_time(execution_time_text(hundredths_now() - start));
}

void assembly_run::create_outputs(const std::string& output_directory,
                                  const std::string& source_file_name) {
  object_file_.create(output_directory, source_file_name);
  object_path_ = object_file_.path();
  listing_.create(output_directory, source_file_name);
  listing_path_ = listing_.path();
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
  try {
    object_file_.finish();
  } catch (const fatal_error&) {
    // The object file has been removed; the run has already failed.
  }
  listing_.close_and_delete();
}

void assembly_run::open_source(const std::string& source_file_name,
                               const std::string& source_directory) {
  reader_.open_source_file(source_file_name, source_directory);
  parts_.labels.reserve_for_source(reader_.size());
}

void assembly_run::begin_pass(std::uint8_t pass) {
  parts_.state.pass_number = pass;
}

const line_result& assembly_run::handle_first_pass_line(vecofchar& line_buffer) {
  const line_result& line = parts_.line_assembler.assemble_line(line_buffer);
  if (line.label_added) summary_.show_labels(labels_text_(parts_.labels.label_count()));
  for (line_output* output : outputs_) output->first_pass_line(line);
  return line;
}

const line_result& assembly_run::handle_line(vecofchar& line_buffer) {
  switch (parts_.state.pass_number) {
    case 1:
      return handle_first_pass_line(line_buffer);
    case 4: {
      const line_result& line = parts_.line_assembler.assemble_line(line_buffer);
      consume_final_pass_line(line);
      return line;
    }
    default:
      return parts_.line_assembler.assemble_line(line_buffer);
  }
}

void assembly_run::run_pass_1() {
  begin_pass(1);
  do {
    const std::size_t start = reader_.position();
    reader_.read_line(line_buffer_);
    if (handle_first_pass_line(line_buffer_).equ_line) equ_lines_forward_.push_back(start);
    line_buffer_.clear();
  } while (!reader_.at_end_of_file());
}

bool assembly_run::lines_end_with_carriage_return_and_line_feed() const {
  for (std::size_t p = 0; (p = reader_.find_line_feed(p)) != std::string::npos; ++p)
    if (p == 0 || reader_.character_at(p - 1) != '\r') return false;
  return true;
}

void assembly_run::handle_line_at(std::size_t start) {
  reader_.seek(start);
  reader_.read_line(line_buffer_);
  handle_line(line_buffer_);
  line_buffer_.clear();
}

// A forward pass over the lines; of them, only the EQU lines met in pass 1 do anything.
void assembly_run::run_pass_2() {
  begin_pass(2);
  if (parts_.labels.no_labels()) return;
  for (const std::size_t start : equ_lines_forward_) handle_line_at(start);
}

// Backward sweeps while an EQU value changed. An acyclic set of N EQU lines settles within N + 1
// sweeps; EQUs that never settle stop at that bound and are reported in the final pass.
void assembly_run::run_pass_3() {
  const std::uint64_t sweep_limit = std::uint64_t{equ_lines_forward_.size()} + 1;
  std::uint32_t sweeps = 0;
  while (parts_.state.another_sweep) {
    if (sweeps == sweep_limit) {
      parts_.state.unsettled = true;
      break;
    }
    run_sweep(++sweeps);
  }
  parts_.labels.clear_saved_locations();
}

// One backward sweep over the lines. A sweep visits every line that follows a line feed (and the
// first line); only EQU lines do anything there, so the first sweep notes them and later sweeps
// visit only those.
void assembly_run::run_sweep(std::uint32_t number) {
  begin_pass(3);
  parts_.state.another_sweep = false;
  parts_.state.sweep = number;
  if (number > 1 || lines_end_with_carriage_return_and_line_feed()) {
    // When every line feed follows a carriage return, the lines that start after a line feed
    // are exactly those of pass 1, so the EQU lines pass 1 found are all a sweep needs.
    if (number == 1)
      equ_lines_backward_.assign(equ_lines_forward_.rbegin(), equ_lines_forward_.rend());
    for (const std::size_t start : equ_lines_backward_) handle_line_at(start);
    return;
  }
  auto visit = [&](std::size_t start) {
    reader_.seek(start);
    reader_.read_line(line_buffer_);
    if (handle_line(line_buffer_).equ_line) equ_lines_backward_.push_back(start);
    line_buffer_.clear();
  };
  std::int64_t p = static_cast<std::int64_t>(reader_.size());
  while (p > 0) {
    --p;
    if (reader_.character_at(static_cast<std::size_t>(p)) == '\n') {
      visit(static_cast<std::size_t>(p) + 1);
      --p;  // skips the carriage return before the line feed
    } else if (p == 0) {
      visit(0);
      p = -1;
    }
  }
}

void assembly_run::run_pass_4() {
  begin_pass(4);
  reader_.rewind();
  reader_.read_line(line_buffer_);
  // Only an empty file ends the final pass at once; a blank first line is listed as usual.
  if (line_buffer_.empty() && reader_.at_end_of_file() && reader_.size() == 0) return;
  line_count_ = 0;
  parts_.state.location_counter = 0;
  while (true) {
    consume_final_pass_line(parts_.line_assembler.assemble_line(line_buffer_));
    line_buffer_.clear();
    if (reader_.at_end_of_file()) break;
    reader_.read_line(line_buffer_);
  }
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
  listing_lines_.count_cycles(line);
  for (line_output* output : outputs_) output->final_pass_line(line_count_, line);
}
