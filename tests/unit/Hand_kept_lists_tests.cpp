// Lists written by hand in several places, kept in step with the code: the formats `--emit`
// knows in the help text, the manual and the README; the directives and control commands in the
// editor grammars (TextMate for VS Code, Vim) and the page's editor, whose mnemonics are those of
// the instruction set; the extended language's words included, since an editor cannot tell which
// language a file is read in.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Usage.h"
#include "formats/Output_formats.h"
#include "parse/Language_words.h"
#include "system/Instruction_library.h"
#include "test_support.h"

namespace {

using names = std::set<std::string>;

std::string repository_file(const std::string& path) {
  return test_support::read_file(std::string(BRISMORE_SOURCE_DIR) + "/" + path);
}

// Every first capture of `pattern` in `text`.
names captures(const std::string& text, const std::string& pattern) {
  names found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.insert((*it)[1]);
  return found;
}

// The words of an alternation written "A|B|C" (TextMate) or "A\|B\|C" (Vim).
names alternatives(std::string alternation) {
  names found;
  alternation = std::regex_replace(alternation, std::regex(R"(\\\|)"), "|");
  std::istringstream words(alternation);
  for (std::string word; std::getline(words, word, '|');) found.insert(word);
  return found;
}

names code_formats() {
  names found;
  std::istringstream list(output_format_names());
  for (std::string name; std::getline(list, name, ',');)
    found.insert(name.substr(name.find_first_not_of(' ')));
  return found;
}

TEST(HandKeptLists, FormatsInTheHelpTheManualAndTheReadme) {
  const names formats = code_formats();
  // The help text: the lines after "FORMAT is one of", each a name in column 25.
  const std::string help = usage_text;
  const std::string list = help.substr(help.find("FORMAT is one of"));
  EXPECT_EQ(captures(list.substr(0, list.find("--entry")), R"(\n {24}([a-z0-9]+) )"), formats);
  // The manual: ".TP" and ".B name" in the section MACHINE FORMATS.
  const std::string manual = repository_file("docs/brismore.1");
  const std::size_t section = manual.find(".SH MACHINE FORMATS");
  const std::string formats_section =
      manual.substr(section, manual.find(".SH ", section + 1) - section);
  EXPECT_EQ(captures(formats_section, R"(\.TP\n\.B ([a-z0-9]+)\n)"), formats);
  // The README: the rows of the table whose first column is FORMAT.
  const std::string readme = repository_file("README.md");
  const std::size_t table = readme.find("| FORMAT |");
  const std::string rows = readme.substr(table, readme.find("\n\n", table) - table);
  EXPECT_EQ(captures(rows, R"(\n\| `([a-z0-9]+)` \|)"), formats);
}

names code_directives() {
  names directives;
  for (const directive_name& d : directive_names) directives.insert(std::string(d.name));
  return directives;
}

// The letters of the control commands followed by `then`.
names code_commands(control_command_form::follows then) {
  names letters;
  for (const control_command_form& c : control_commands)
    if (c.then == then) letters.insert(std::string(1, c.letter));
  return letters;
}

TEST(HandKeptLists, DirectivesAndControlCommandsInTheEditorGrammars) {
  const names directives = code_directives();
  const names signed_commands = code_commands(control_command_form::follows::sign);
  const names plain_commands = code_commands(control_command_form::follows::nothing);
  const names heading_commands = code_commands(control_command_form::follows::heading);
  const names file_commands = code_commands(control_command_form::follows::file);

  // TextMate: every alternation that names EQU is the list of directives.
  const std::string textmate = repository_file("editors/vscode/syntaxes/brismore.tmLanguage.json");
  const names textmate_lists = captures(textmate, R"(\(((?:[A-Z]+\|)*EQU(?:\|[A-Z]+)*)\))");
  ASSERT_FALSE(textmate_lists.empty());
  for (const std::string& alternation : textmate_lists)
    EXPECT_EQ(alternatives(alternation), directives) << alternation;
  names letters;
  for (const std::string& set :
       captures(textmate, R"(\^\(\\\\\*\)\(\?:\(\[([A-Z]+)\]\)\(\[\+-\]\))"))
    for (const char c : set) letters.insert(std::string(1, c));
  EXPECT_EQ(letters, signed_commands);
  EXPECT_EQ(captures(textmate, R"(\(\[[A-Z]+\]\)\(\[\+-\]\)\|\(([A-Z])\)\))"), plain_commands);
  EXPECT_EQ(captures(textmate, R"(\^\(\\\\\*\)\(([A-Z])\)\(\?:\()"), heading_commands);
  EXPECT_EQ(captures(textmate, R"(\^\(\\\\\*\)\(([A-Z])\)\( \))"), file_commands);

  // Vim: the same lists in its syntax file.
  const std::string vim = repository_file("editors/vim/syntax/brismore.vim");
  const names vim_lists = captures(vim, R"(\\%\(((?:[A-Z]+\\\|)*EQU(?:\\\|[A-Z]+)*)\\\))");
  ASSERT_FALSE(vim_lists.empty());
  for (const std::string& alternation : vim_lists)
    EXPECT_EQ(alternatives(alternation), directives) << alternation;
  letters.clear();
  for (const std::string& set : captures(vim, R"('\^\\\*\[([A-Z]+)\]\[\+-\]')"))
    for (const char c : set) letters.insert(std::string(1, c));
  EXPECT_EQ(letters, signed_commands);
  EXPECT_EQ(captures(vim, R"('\^\\\*([A-Z])')"), plain_commands);
  EXPECT_EQ(captures(vim, R"('\^\\\*([A-Z])\\%)"), heading_commands);
  EXPECT_EQ(captures(vim, R"('\^\\\*([A-Z])\\ze )"), file_commands);
}

// The page's editor (web/src/words.js): each list one line, `export const NAME = ['A', 'B'];`.
TEST(HandKeptLists, WordsOfThePageEditor) {
  const std::string words = repository_file("web/src/words.js");
  const auto list = [&](const std::string& name) {
    const std::size_t start = words.find("export const " + name + " = [");
    EXPECT_NE(start, std::string::npos) << name;
    if (start == std::string::npos) return names{};
    return captures(words.substr(start, words.find('\n', start) - start), R"('([^']*)')");
  };
  names mnemonics;
  for (const auto& group : instruction_table::shared_directory().groups)
    for (const auto& entry : group) mnemonics.insert(entry.mnemonic);
  for (const std::string& directive : code_directives()) mnemonics.erase(directive);
  ASSERT_FALSE(mnemonics.empty());
  EXPECT_EQ(list("MNEMONICS"), mnemonics);
  EXPECT_EQ(list("DIRECTIVES"), code_directives());
  EXPECT_EQ(list("SIGNED_COMMANDS"), code_commands(control_command_form::follows::sign));
  EXPECT_EQ(list("PLAIN_COMMANDS"), code_commands(control_command_form::follows::nothing));
  EXPECT_EQ(list("HEADING_COMMANDS"), code_commands(control_command_form::follows::heading));
  EXPECT_EQ(list("FILE_COMMANDS"), code_commands(control_command_form::follows::file));
}

}  // namespace
