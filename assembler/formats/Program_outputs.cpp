#include "formats/Program_outputs.h"

#include <charconv>

#include "base/Error_catalogue.h"
#include "base/Hex_text.h"
#include "formats/Output_formats.h"
#include "output/Object_file.h"
#include "output/Output_file.h"

namespace {

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  output_file file;
  if (!file.open(path)) return false;
  file.write_plain({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return file.close();
}

// The source's file name without its extension: what the formats that carry a name use.
std::string program_name(const std::string& source_file_name) {
  std::string name = object_file_handler_class::output_file_name(source_file_name, "");
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

}  // namespace

void program_outputs::check_entry(const labels_handler::label_table& labels) const {
  if (!options_.entry_label.empty() && !labels.find_label(options_.entry_label))
    throw fatal_error(error_code::uncatalogued,
                      "--entry " + options_.entry_label + ": the program defines no such label");
}

void program_outputs::remove_stale_files() const {
  for (const auto& request : options_.requests) remove_file(request.path);
}

void program_outputs::final_pass_line(std::uint32_t line_number, const line_result& line) {
  image_.place(line.address, line.bytes, line_number);
  // The last overlap may still grow with the next line's bytes.
  const std::size_t overlaps = image_.overlaps().size();
  if (overlaps > 1) report_overlaps(overlaps - 1);
}

void program_outputs::report_overlaps(std::size_t up_to) {
  for (; overlaps_reported_ < up_to; ++overlaps_reported_) {
    const auto& o = image_.overlaps()[overlaps_reported_];
    char text[64] = "bytes #HHHH-#HHHH replace those of line ";
    constexpr std::size_t fixed = sizeof "bytes #HHHH-#HHHH replace those of line " - 1;
    put_hex_bytes(o.first, 2, text + 7);
    put_hex_bytes(o.last, 2, text + 13);
    const char* end = std::to_chars(text + fixed, text + sizeof text, o.replaced_line).ptr;
    summary_.line_warning(o.line, {text, static_cast<std::size_t>(end - text)});
  }
}

void program_outputs::final_pass_done(const labels_handler::label_table& labels,
                                      std::uint32_t errors) {
  report_overlaps(image_.overlaps().size());
  if (errors == 0) refusals_ = write(labels);
}

std::uint16_t program_outputs::entry(const labels_handler::label_table& labels) const {
  if (!options_.entry_label.empty()) return labels.label_value(options_.entry_label);
  if (options_.entry_address) return *options_.entry_address;
  return image_.lowest();
}

std::vector<std::string> program_outputs::write(const labels_handler::label_table& labels) const {
  std::vector<std::string> refusals;
  if (options_.requests.empty()) return refusals;
  const std::string name = program_name(source_file_name_);
  const output_sources sources{
      {image_, name, entry(labels), options_.fill}, labels, source_file_name_};
  for (const auto& request : options_.requests) {
    const format_result result = build_output(request.format, sources);
    if (result.refused())
      refusals.push_back(result.refusal);
    else if (!write_file(request.path, result.bytes))
      refusals.push_back(request.path + " could not be written");
  }
  return refusals;
}
