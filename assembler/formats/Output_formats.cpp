/*
 * Maps each format name to its output_format and to a builder that takes the run's output_sources.
 * Looking up, naming and building a format all go through this one table. The table's order is the
 * order output_format_names lists the formats in, and the first entry with a matching name wins.
 */
#include "formats/Output_formats.h"

#include <array>

#include "formats/Amsdos_file.h"
#include "formats/Binary_image.h"
#include "formats/Cpc_disk_image.h"
#include "formats/Cpc_snapshot.h"
#include "formats/Memory_map.h"
#include "formats/Msx_cartridge.h"
#include "formats/Zx_snapshot.h"
#include "formats/Zx_tape.h"
#include "output/Output_names.h"

namespace {

// The text's characters become the file's bytes, with no warnings.
format_result as_bytes(const std::string& text) {
  return {{text.begin(), text.end()}, {}};
}

// The program named after the file that holds it.
format_inputs named_after_file(const output_sources& s) {
  format_inputs named = s.program;
  // Only the name changes: the AMSDOS header and the disk directory take the output file's name,
  // not the source's.
  named.name = s.file_name;
  return named;
}

struct format_entry {
  output_format format;
  format_result (*build)(const output_sources&);
};

// BLOAD and AMSDOS files are named .bin, as their machines name them; the CPC snapshot is a .sna
// too, named apart from the Spectrum's so that both can be written at once.
const std::array<format_entry, 13> formats{{
    {{"bin", "bin"}, [](const output_sources& s) { return binary_image(s.program); }},
    {{"com", "com"}, [](const output_sources& s) { return cpm_program(s.program); }},
    {{"tap", "tap"}, [](const output_sources& s) { return zx_tape(s.program); }},
    {{"sna", "sna"}, [](const output_sources& s) { return zx_sna_snapshot(s.program); }},
    {{"z80", "z80"}, [](const output_sources& s) { return zx_z80_snapshot(s.program); }},
    {{"rom", "rom"}, [](const output_sources& s) { return msx_cartridge(s.program); }},
    {{"bload", "bin"}, [](const output_sources& s) { return msx_bload(s.program); }},
    {{"amsdos", "bin"}, [](const output_sources& s) { return amsdos_file(named_after_file(s)); }},
    {{"dsk", "dsk"}, [](const output_sources& s) { return cpc_disk_image(named_after_file(s)); }},
    {{"cpcsna", "sna", "-cpc"}, [](const output_sources& s) { return cpc_snapshot(s.program); }},
    {{"sym", "sym"}, [](const output_sources& s) { return as_bytes(symbol_file(s.labels)); }},
    {{"map", "map"},
     [](const output_sources& s) {
       return as_bytes(memory_map(s.program.image, s.source_name, s.lines));
     }},
    {{"sld", "sld"},
     [](const output_sources& s) { return as_bytes(s.debug_lines.text(s.labels, s.lines)); }},
}};

}  // namespace

const output_format* find_output_format(std::string_view name) {
  // The pointer points into the static table, so it stays valid for the whole run. An unknown name
  // gives nullptr.
  for (const auto& entry : formats)
    if (entry.format.name == name) return &entry.format;
  return nullptr;
}

std::string default_file_name(const output_format& format, const std::string& source_file_name) {
  if (format.name_suffix.empty())
    return output_file_name(source_file_name, std::string(format.extension));
  // With a suffix, the name is file_stem of the source, then the suffix and the extension. So
  // cpcsna adds "-cpc" before ".sna" and stays apart from sna's file.
  return file_stem(source_file_name) + std::string(format.name_suffix) + "." +
         std::string(format.extension);
}

std::string output_format_names() {
  std::string names;
  for (const auto& entry : formats) {
    if (!names.empty()) names += ", ";
    names += entry.format.name;
  }
  return names;
}

// An unknown name is refused with a message rather than nullptr, so callers get a format_result
// either way.
format_result build_output(std::string_view format, const output_sources& sources) {
  for (const auto& entry : formats)
    if (entry.format.name == format) return entry.build(sources);
  return refuse(std::string(format) + ": no such format");
}
