/*
 * Feeds each final-pass line's bytes into the program image, and into the debug map when an "sld"
 * format was asked for. It turns overlaps into warnings once they can grow no more. After a run
 * without errors, it builds each requested format and commits it through the store. set_options
 * must come before the final pass, since it decides whether the debug map is gathered. Each
 * request leaves one outcome: a refusal or failed write goes to the refusals, and a written file
 * goes to the written list with its warnings.
 */
#include "formats/Program_outputs.h"

#include <algorithm>
#include <charconv>

#include "base/Error_catalogue.h"
#include "base/Hex_text.h"
#include "formats/Output_formats.h"
#include "output/Output_names.h"

namespace {

// The bytes committed to `path`; what went wrong when they could not be.
std::optional<output_problem> write_file(output_store& store, const std::string& path,
                                         const std::vector<std::uint8_t>& bytes) {
  output_problem problem;
  const auto target = store.create(path, problem);
  // The store fills `problem` when it cannot create the file, and that problem is returned as the
  // failure.
  if (!target) return problem;
  target->write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  // Success depends on commit's own result as well; nothing is reported as written until the
  // commit gives no problem.
  return target->commit();
}

}  // namespace

void program_outputs::refuse_to_overwrite(const std::string& input, const char* what) const {
  // Every request is checked, so the first whose path is the same file as the input throws, naming
  // that request's path.
  for (const auto& request : options_.requests)
    if (store_.is_same_file(request.path, input))
      throw fatal_error(error_code::uncatalogued,
                        "--emit " + request.format + " would overwrite " + what)
          .about(request.path);
}

void program_outputs::check_entry(const labels_handler::label_table& labels) const {
  // An empty entry label means none was given, so only a named label that the table lacks is
  // refused.
  if (!options_.entry_label.empty() && !labels.find_label(options_.entry_label))
    throw fatal_error(error_code::uncatalogued,
                      "--entry " + options_.entry_label + ": the program defines no such label");
}

std::vector<std::string> program_outputs::unwritten_files() const {
  std::vector<std::string> files;
  for (const auto& request : options_.requests)
    if (std::find(written_.begin(), written_.end(), request.path) == written_.end())
      files.push_back(request.path);
  return files;
}

void program_outputs::set_options(const output_options& options,
                                  const std::string& source_file_name) {
  options_ = options;
  source_file_name_ = source_file_name;
  debug_map_asked_ = false;
  // Reset first, so a second call does not keep the first call's answer.
  for (const auto& request : options_.requests)
    debug_map_asked_ = debug_map_asked_ || request.format == "sld";
}

void program_outputs::final_pass_line(std::uint32_t line_number, const line_result& line) {
  image_.place(line.address, line.bytes, line_number);
  if (debug_map_asked_) debug_map_.add_line(line_number, line, language_);
  // The last overlap may still grow with the next line's bytes.
  const std::size_t overlaps = image_.overlaps().size();
  // The newest overlap is left open. For example, with 3 overlaps and 1 reported, 3 > 2 reports
  // index 1 only; with 2 overlaps and 1 reported, nothing is reported yet.
  if (overlaps > overlaps_reported_ + 1) report_overlaps(overlaps - 1);
}

void program_outputs::report_overlaps(std::size_t up_to) {
  for (; overlaps_reported_ < up_to; ++overlaps_reported_) {
    const auto& o = image_.overlaps()[overlaps_reported_];
    std::string text = "bytes #HHHH-#HHHH replace those of line ";
    // Offsets 7 and 13 are where the two HHHH placeholders begin, so the hex digits overwrite them
    // in place.
    put_hex_bytes(o.first, 2, text.data() + 7);
    put_hex_bytes(o.last, 2, text.data() + 13);
    text += lines_.where(o.replaced_line);
    // Lines placed in the image count from 1, while the line table's position takes one less.
    const source_position at = lines_.position(o.line - 1);
    summary_.line_warning({lines_.file_name(at.file), at.line}, text);
  }
}

void program_outputs::final_pass_done(const labels_handler::label_table& labels,
                                      std::uint32_t errors) {
  // No more bytes will come, so the last overlap is final and all remaining overlaps are reported,
  // even when the run had errors.
  report_overlaps(image_.overlaps().size());
  if (errors == 0) write(labels);
}

std::uint16_t program_outputs::entry(const labels_handler::label_table& labels) const {
  if (!options_.entry_label.empty()) return labels.label_value(options_.entry_label);
  if (options_.entry_address) return *options_.entry_address;
  // Without --entry or an address, the program starts at its lowest written byte.
  return image_.lowest();
}

void program_outputs::write(const labels_handler::label_table& labels) {
  if (options_.requests.empty()) return;
  const std::string name = file_stem(source_file_name_);
  const std::uint16_t start = entry(labels);
  for (const auto& request : options_.requests) {
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is used:
    // "out/prog.sna" gives the stem of "prog.sna".
    const std::string file_name = file_stem(request.path.substr(request.path.rfind('/') + 1));
    const output_sources sources{{image_, name, start, options_.fill},
                                 labels,
                                 source_file_name_,
                                 file_name,
                                 lines_,
                                 debug_map_};
    const format_result result = build_output(request.format, sources);
    format_outcome& outcome =
        outcomes_.emplace_back(format_outcome{request.format, request.path, {}, {}});
    if (result.refused()) {
      outcome.refusal = result.refusal;
    } else if (const auto problem = write_file(store_, request.path, result.bytes)) {
      outcome.refusal = problem->path + ": --emit " + request.format + " could not be written (" +
                        problem->reason + ")";
    } else {
      written_.push_back(request.path);
      outcome.warnings = result.warnings;
      warnings_.insert(warnings_.end(), result.warnings.begin(), result.warnings.end());
    }
    // A refused format and a failed write both land here, once per request.
    if (!outcome.refusal.empty()) refusals_.push_back(outcome.refusal);
  }
}
