#include "run/Assembly_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "base/Error_catalogue.h"
#include "base/Paths.h"
#include "output/Output_names.h"
#include "parse/Record_reader.h"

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
                           summary_interface& summary, source_access& sources, output_store& store)
    : summary_(summary),
      sources_(sources),
      store_(store),
      records_(directory),
      parser_(directory),
      resolver_(labels_, lines_),
      encoder_(labels_, lines_),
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
  include_directories_ = options.include_directories;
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

void assembly_run::refuse_to_overwrite(const std::string& input, const char* what) {
  const std::string reason = std::string("it would overwrite ") + what;
  if (store_.is_same_file(object_path_, input))
    throw fatal_error(error_code::object_file_not_created).about(object_path_, reason);
  if (store_.is_same_file(listing_path_, input))
    throw fatal_error(error_code::listing_file_not_created).about(listing_path_, reason);
  program_outputs_.refuse_to_overwrite(input, what);
}

// No output may take the place of a file the run read: checked once pass 1 has read them all,
// before any output is written.
void assembly_run::refuse_to_overwrite_read_files() {
  for (const read_file_entry& read : read_files_)
    refuse_to_overwrite(lines_.file_name(read.file),
                        read.binary ? "a binary file" : "an included file");
}

// What an earlier run left at the name of an output this run did not write would pass for this
// run's: it goes, when it is a regular file (and not one of the files the run read).
void assembly_run::clear_unwritten_outputs() {
  std::vector<std::string> files = program_outputs_.unwritten_files();
  if (!object_file_.committed()) files.push_back(object_path_);
  if (!listing_.committed()) files.push_back(listing_path_);
  const auto read_by_run = [&](const std::string& file) {
    if (store_.is_same_file(file, source_path_)) return true;
    for (const read_file_entry& read : read_files_)
      if (store_.is_same_file(file, lines_.file_name(read.file))) return true;
    return false;
  };
  for (const std::string& file : files)
    if (!file.empty() && !read_by_run(file)) store_.remove_stale(file);
}

void assembly_run::run(const std::string& source_file_name, const std::string& source_directory,
                       const std::string& output_directory) {
  const std::int64_t start = hundredths_now();
  open_source(source_file_name, source_directory);
  refuse_to_overwrite(source_path_, "the source");
  run_pass_1();
  if (language_ == source_language::extended) listing_lines_.list_every_byte();
  program_outputs_.set_language(language_);
  refuse_to_overwrite_read_files();
  run_pass_2();
  run_pass_3();
  program_outputs_.check_entry(labels_);
  create_outputs(output_directory, source_file_name);
  run_pass_4();
  object_file_.finish();
  finish_listing();
  for (line_output* output : outputs_) output->final_pass_done(labels_, error_count());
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
  if (!labels_.no_labels()) {
    listing_lines_.write_label_section(labels_);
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
  object_file_.abandon_if_unfinished();
  listing_.drop();
  clear_unwritten_outputs();
}

void assembly_run::open_source(const std::string& source_file_name,
                               const std::string& source_directory) {
  source_path_ = join_path(source_directory, source_file_name);
  source_read read = sources_.read(source_path_);
  if (!read.ok) throw fatal_error(error_code::source_not_opened).about(source_path_, read.reason);
  main_identity_ = sources_.identify(source_path_).value_or(file_identity{});
  const std::size_t size = read.text.size;
  lines_.add_file(source_path_, std::move(read.text));
  lines_.reserve_for_source(size);
  records_.reserve_for_source(size);
  labels_.reserve_for_source(size);
}

// The final pass encodes every line's record with the final label values and consumes the
// result. Only an empty file ends it at once; a blank first line is listed as usual.
void assembly_run::run_pass_4() {
  if (lines_.file_size(0) == 0) return;
  line_count_ = 0;
  encoder_.set_settlement(settlement_);
  std::uint16_t location_counter = 0;
  line_records::position record;
  for (std::uint32_t line = 0; line < lines_.size(); ++line) {
    line_records::reader reader(records_, record);
    consume_final_pass_line(
        encoder_.encode(reader, lines_.text(line, text_scratch_), location_counter));
    record = reader.end();
  }
  summary_.show_source_lines(lines_text_(line_count_));
}

// A line's errors, and under them, when its *I failed, the lines that included its file.
void assembly_run::report_errors(const line_result& line) {
  const std::uint32_t number = line_count_ - 1;
  for (const line_error error : line.errors) errors_.report_error(error, location_of(number));
  while (next_include_failure_ < include_failures_.size() &&
         include_failures_[next_include_failure_].line < number)
    ++next_include_failure_;
  if (next_include_failure_ == include_failures_.size() ||
      include_failures_[next_include_failure_].line != number)
    return;
  for (const std::uint32_t including : include_failures_[next_include_failure_].chain)
    summary_.included_from(location_of(including));
}

source_location assembly_run::location_of(std::uint32_t line) const {
  const source_position at = lines_.position(line);
  return {lines_.file_name(at.file), at.line};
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
  if (!line.errors.empty()) report_errors(line);
  if (line.sets_origin) object_file_.set_origin(line.origin);
  if (line.has_code()) object_file_.place_bytes(line.bytes, line.address);
  // A control line's command takes the place of its entry (an *I that failed has none).
  if (line.kind != line_kind::command || line.command.letter == 0) listing_lines_.write_entry(line);
  for (line_output* output : outputs_) output->final_pass_line(line_count_, line);
  while (next_include_end_ < include_ends_.size() &&
         include_ends_[next_include_end_].after_line == line_count_ - 1)
    listing_lines_.end_included_file(lines_.file_name(include_ends_[next_include_end_++].file));
}
