// The names of a source's outputs.
#pragma once

#include <string>

// The output of `source_file_name` with `extension` (without its dot). A name that ends in a dot
// and three characters (prog.asm, PROG.ASM, prog.z80) gives way to the extension in those three
// characters, as it always has; any other name has its extension replaced, or one added, the
// usual way: prog.s and prog both give prog.obj.
std::string output_file_name(const std::string& source_file_name, const std::string& extension);
// output_directory/NAME.extension for the source of that name.
std::string output_path(const std::string& output_directory, const std::string& source_file_name,
                        const std::string& extension);
// A file name without its extension (the part from its last dot, unless that dot begins the
// name): what the formats that carry a program's name use.
std::string file_stem(const std::string& file_name);
