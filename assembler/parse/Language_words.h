// The words of the source language besides the instruction set: the directives and the control
// commands. The parser recognises these; the help text, the manual and the editor grammars list
// them by hand, and a test keeps those lists in step with these.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class directive_code : std::uint8_t {
  none,
  ORG,
  EQU,
  DEFB,
  DEFW,
  BYTE,
  WORD,
  // The extended language's.
  DEFM,
  DEFS,
  INCB,
  OPT,
};

struct directive_name {
  std::string_view name;
  directive_code code;
  bool extended_only = false;  // a word only a source that opted in knows
};

inline constexpr std::array<directive_name, 10> directive_names = {
    {{"BYTE", directive_code::BYTE},
     {"DEFB", directive_code::DEFB},
     {"DEFW", directive_code::DEFW},
     {"EQU", directive_code::EQU},
     {"ORG", directive_code::ORG},
     {"WORD", directive_code::WORD},
     {"DEFM", directive_code::DEFM, true},
     {"DEFS", directive_code::DEFS, true},
     {"INCB", directive_code::INCB, true},
     {"OPT", directive_code::OPT, true}}};

// A control command: "*" in column 1, its letter in column 2, then a switch ("+" or "-") in
// column 3, nothing, or a blank and a heading.
struct control_command_form {
  char letter;
  // A heading, or (*I) a file's name, follows a blank.
  enum class follows : std::uint8_t { sign, nothing, heading, file } then;
  bool extended_only = false;
};

inline constexpr std::array<control_command_form, 7> control_commands = {
    {{'A', control_command_form::follows::sign},
     {'C', control_command_form::follows::sign},
     {'D', control_command_form::follows::sign},
     {'E', control_command_form::follows::nothing},
     {'H', control_command_form::follows::heading},
     {'T', control_command_form::follows::sign},
     {'I', control_command_form::follows::file, true}}};

// The directive a word names, none when it is none of them (or one of the extended language's
// and `extended` is not set).
directive_code directive_of(std::string_view word, bool extended);
