/*
 * Exposes the assembler to a C caller as a job that is created, given in-memory sources and
 * options, assembled, read and destroyed. assemble plans the explicit --emit outputs and, when
 * every_format is set, appends the offered formats after them. It then runs the assembly on the
 * in-memory sources and store, and turns each result into an output with kind, name, note and the
 * store path of its bytes. Messages go to standard_error as the command line writes them, and the
 * status is the command line's: 0 without errors, 1 with assembly errors, 2 after a usage error, a
 * refused explicit request or an exception.
 */
#include "Brismore_api.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "Memory_files.h"
#include "base/Error_catalogue.h"
#include "formats/Output_formats.h"
#include "instructions/Directory_builder.h"
#include "run/Assembly_run.h"
#include "run/Run_arguments.h"
#include "run/Run_messages.h"

namespace {

// Built once from the linked table: a page assembles on every edit.
const instruction_table::instruction_directory& directory() {
  // A function-local static: built on the first call, then shared by every later one.
  static const instruction_table::instruction_directory built = [] {
    instruction_table::directory_builder builder;
    builder.take_elements(&Get_next_derived_instruction);
    return builder.finish();
  }();
  return built;
}

std::string normal_path(const std::string& path) {
  return lexically_normal_path(path);
}

// Standard error as the command line writes it, each line error and warning as it comes.
class recorded_summary : public summary_figures {
 public:
  // text_ refers to the job's standard_error, which outlives the run that writes through it.
  explicit recorded_summary(std::string& text) : text_(text) {}
  void line_error(const source_location& where, unsigned code, std::string_view text) override {
    append_line_error(text_, where, code, text);
  }
  void line_warning(const source_location& where, std::string_view text) override {
    append_line_warning(text_, where, text);
  }
  void included_from(const source_location& where) override { append_included_from(text_, where); }

 private:
  std::string& text_;
};

// The folder each offered format is written to, apart from the others: several formats write
// NAME.bin. A format takes only the file's name from its path, so this changes none of its bytes.
std::string offered_folder(std::string_view format) {
  // For a format X and a planned path NAME.bin, the request becomes offered/X/NAME.bin.
  return "offered/" + std::string(format) + "/";
}

std::string file_name_of(const std::string& path) {
  // With no slash, npos + 1 wraps to 0 and the whole path is kept.
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

struct brismore_job {
  struct output {
    std::string kind;
    std::string name;
    std::string note;
    std::string path;  // in the store; empty when not written
  };

  memory_source_access sources;
  memory_output_store store;
  std::vector<emit_request> emits;
  run_options options;
  bool every_format = false;
  // The first option error; assemble reports it and returns 2 before planning.
  std::string usage_error;
  std::string option_message;  // the last option's usage error, for the caller
  std::string standard_error;
  std::string summary;
  std::vector<output> outputs;

  int assemble(const std::string& source_name);

 private:
  int usage(const std::string& text) {
    standard_error += program_message(text) + "\n";
    return 2;
  }
  // The offered formats' requests; each one its command line refuses outright becomes an output
  // with that refusal.
  std::vector<output_options::request> offered_requests(const std::string& source_name,
                                                        const source_place& place);
  void take_outputs(const assembly_run& run, std::size_t explicit_requests);
  // The object file, the listing and every offered format that the run did not write (after
  // errors, a fatal error or a usage error) are outputs without bytes, so that the page can show
  // every file the core offers.
  void add_unreached_outputs(const source_place& place);
  int plan_and_run(const std::string& source_name, const source_place& place);
  int run(const std::string& source_name, const source_place& place, const run_options& plan,
          std::size_t explicit_requests);

  std::vector<output_options::request> offered_;
};

std::vector<output_options::request> brismore_job::offered_requests(const std::string& source_name,
                                                                    const source_place& place) {
  std::vector<output_options::request> requests;
  std::string names = output_format_names();
  // names is split at each comma and space: for "a, b" the first pass takes 0 to 1 and moves start
  // to 3, and the second takes 3 to 4 and moves start to 6, past the end.
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = std::min(names.find(", ", start), names.size());
    const std::string format = names.substr(start, end - start);
    start = end + 2;
    output_options planned;
    // Each format is planned alone with an empty path, to learn its default path or why its
    // command line would refuse it; a refused format becomes an output with that note and no
    // bytes, and is not requested.
    if (const auto error = plan_outputs(source_name, place, {{format, ""}}, planned, normal_path)) {
      outputs.push_back({format, default_file_name(*find_output_format(format), place.name),
                         program_message(*error) + "\n", ""});
      continue;
    }
    requests.push_back({format, offered_folder(format) + planned.requests[0].path});
  }
  return requests;
}

void brismore_job::take_outputs(const assembly_run& run, std::size_t explicit_requests) {
  // Listed only when the store holds the file; otherwise add_unreached_outputs adds it without
  // bytes.
  if (store.file(run.object_file_path())) {
    outputs.push_back({"obj", file_name_of(run.object_file_path()), "", run.object_file_path()});
  }
  if (store.file(run.listing_file_path())) {
    outputs.push_back({"lst", file_name_of(run.listing_file_path()), "", run.listing_file_path()});
  }
  const auto& outcomes = run.output_outcomes();
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const format_outcome& outcome = outcomes[i];
    std::string note;
    for (const auto& warning : outcome.warnings) note += program_warning(warning) + "\n";
    if (!outcome.refusal.empty()) note += program_message(outcome.refusal) + "\n";
    const bool written = outcome.refusal.empty();
    std::string name = file_name_of(outcome.path);
    // The first explicit_requests outcomes are the --emit ones and keep the path as planned;
    // offered ones show only the file name, which add_unreached_outputs also matches on.
    if (i < explicit_requests) name = outcome.path;
    outputs.push_back({outcome.format, name, note, written ? outcome.path : ""});
  }
}

int brismore_job::assemble(const std::string& source_name) {
  const source_place place(source_name, "");
  // Planned before the run, so the offered refusals are outputs even after a usage error.
  if (every_format) offered_ = offered_requests(source_name, place);
  const int status = plan_and_run(source_name, place);
  // Runs whatever the status, so the page always gets the object file and listing entries.
  add_unreached_outputs(place);
  return status;
}

int brismore_job::plan_and_run(const std::string& source_name, const source_place& place) {
  if (!usage_error.empty()) return usage(usage_error);
  // A copy, so the job's own options stay as set.
  run_options plan = options;
  if (const auto error = plan_outputs(source_name, place, emits, plan.output, normal_path))
    return usage(*error);
  const std::size_t explicit_requests = plan.output.requests.size();
  plan.output.requests.insert(plan.output.requests.end(), offered_.begin(), offered_.end());
  return run(source_name, place, plan, explicit_requests);
}

void brismore_job::add_unreached_outputs(const source_place& place) {
  const auto has = [&](const std::string& kind, const std::string& name) {
    return std::any_of(outputs.begin(), outputs.end(),
                       [&](const output& o) { return o.kind == kind && o.name == name; });
  };
  for (const char* kind : {"lst", "obj"}) {
    const std::string name = file_name_of(place.output_path(kind));
    if (!has(kind, name)) outputs.insert(outputs.begin(), {kind, name, "", ""});
  }
  for (const auto& request : offered_)
    if (!has(request.format, file_name_of(request.path)))
      outputs.push_back({request.format, file_name_of(request.path), "", ""});
  // The object file, the listing, then the formats in the core's order.
  const std::string names = ", " + output_format_names() + ", ";
  const auto rank = [&](const output& o) {
    if (o.kind == "obj") return std::size_t{0};
    if (o.kind == "lst") return std::size_t{1};
    // The commas around both the list and the kind make only a whole name match: with names "a, b"
    // the text is ", a, b, ", so a ranks 2 + 0 = 2 and b ranks 2 + 3 = 5.
    return 2 + names.find(", " + o.kind + ", ");
  };
  // stable_sort keeps entries of equal rank, such as an explicit and an offered output of one
  // format, in their order.
  std::stable_sort(outputs.begin(), outputs.end(),
                   [&](const output& a, const output& b) { return rank(a) < rank(b); });
}

int brismore_job::run(const std::string& source_name, const source_place& place,
                      const run_options& plan, std::size_t explicit_requests) {
  recorded_summary figures(standard_error);
  try {
    assembly_run run(directory(), figures, sources, store);
    try {
      run.assemble(place.name, place.directory, place.output, plan);
    } catch (const std::exception&) {
      // Any exception first cleans up the run, then goes on to the outer handlers for its message.
      run.clean_up_after_fatal_error();
      throw;
    }
    summary = figures.text();
    take_outputs(run, explicit_requests);
    // The command line's notes are those of its own --emit requests: warnings, then refusals.
    const auto& outcomes = run.output_outcomes();
    bool refused = false;
    // Only the explicit requests' notes go to standard error, with all warnings before any
    // refusal; offered formats keep theirs in their outputs.
    for (std::size_t i = 0; i < explicit_requests && i < outcomes.size(); ++i)
      for (const auto& warning : outcomes[i].warnings)
        standard_error += program_warning(warning) + "\n";
    for (std::size_t i = 0; i < explicit_requests && i < outcomes.size(); ++i)
      if (!outcomes[i].refusal.empty()) {
        standard_error += program_message(outcomes[i].refusal) + "\n";
        refused = true;
      }
    if (refused) return 2;
    return run.error_count() == 0 ? 0 : 1;
  } catch (const fatal_error& e) {
    standard_error += fatal_error_message(source_name, e) + "\n";
  } catch (const std::exception& e) {
    standard_error += program_message(e.what()) + "\n";
  }
  return 2;
}

extern "C" {

brismore_job* brismore_job_create(void) {
  // The caller owns the job and frees it with brismore_job_destroy.
  return new brismore_job;
}

void brismore_job_destroy(brismore_job* job) {
  delete job;
}

void brismore_job_add_source(brismore_job* job, const char* name, const char* bytes, size_t size) {
  // Taken with its size, so the bytes may contain NUL and need no terminator.
  job->sources.add(name, std::string(bytes, size));
}

const char* brismore_job_option(brismore_job* job, const char* option, const char* value) {
  const std::string name = option;
  std::optional<std::string> error;
  if (run_option(name) == run_option_form::none)
    error = "unknown option " + name;
  else
    error = read_run_option(name, value ? value : "", job->emits, job->options);
  if (!error) return nullptr;
  if (job->usage_error.empty()) job->usage_error = *error;
  job->option_message = program_message(*error);
  // The returned text lives until the next failing option call or destroy; null means the option
  // was taken.
  return job->option_message.c_str();
}

void brismore_job_offer_every_format(brismore_job* job) {
  job->every_format = true;
}

int brismore_job_assemble(brismore_job* job, const char* source_name) {
  return job->assemble(source_name);
}

const char* brismore_job_standard_error(const brismore_job* job) {
  // Each returned string stays valid until the job changes it or is destroyed.
  return job->standard_error.c_str();
}

const char* brismore_job_summary(const brismore_job* job) {
  return job->summary.c_str();
}

size_t brismore_job_output_count(const brismore_job* job) {
  return job->outputs.size();
}

const char* brismore_job_output_kind(const brismore_job* job, size_t index) {
  // index must be below brismore_job_output_count; at() throws otherwise.
  return job->outputs.at(index).kind.c_str();
}

const char* brismore_job_output_name(const brismore_job* job, size_t index) {
  return job->outputs.at(index).name.c_str();
}

const unsigned char* brismore_job_output_data(const brismore_job* job, size_t index) {
  const auto& output = job->outputs.at(index);
  // Null, and size 0 below, for an output whose file was not written.
  const std::string* bytes = output.path.empty() ? nullptr : job->store.file(output.path);
  return bytes ? reinterpret_cast<const unsigned char*>(bytes->data()) : nullptr;
}

size_t brismore_job_output_size(const brismore_job* job, size_t index) {
  const auto& output = job->outputs.at(index);
  const std::string* bytes = output.path.empty() ? nullptr : job->store.file(output.path);
  return bytes ? bytes->size() : 0;
}

const char* brismore_job_output_note(const brismore_job* job, size_t index) {
  return job->outputs.at(index).note.c_str();
}

const char* brismore_format_names(void) {
  // Built once, so the pointer stays valid for the program's lifetime.
  static const std::string names = output_format_names();
  return names.c_str();
}

}  // extern "C"
