// The fields of an extended source: an operand that ends at the first blank outside a string, its
// items, the directives the extended language adds (DEFM, DEFS, INCB, OPT, lists after DEFB and
// DEFW) and *I. The columns, the mnemonics and the errors of the strict language stay as they are.
#include <algorithm>
#include <string>
#include <vector>

#include "parse/Extended_expression.h"
#include "parse/Line_parser.h"

namespace {

bool is_operator_character(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '~' || c == '&' || c == '|' ||
         c == '^' || c == '<' || c == '>';
}

// Where a string that begins with the quote at `p` ends (past its closing quote), or npos when it
// does not close; a doubled quote inside stands for one.
std::size_t string_end(std::string_view text, std::size_t p) {
  const char quote = text[p++];
  while (p < text.size()) {
    if (text[p] != quote) {
      ++p;
      continue;
    }
    if (p + 1 < text.size() && text[p + 1] == quote) {
      p += 2;
      continue;
    }
    return p + 1;
  }
  return std::string_view::npos;
}

// The characters of a string item ("TEXT" or 'TEXT', whole); false when the item is not one.
bool string_item(std::string_view item, std::string& characters) {
  if (item.empty() || (item[0] != '"' && item[0] != '\'')) return false;
  if (string_end(item, 0) != item.size()) return false;
  characters.clear();
  for (std::size_t p = 1; p + 1 < item.size(); ++p) {
    characters += item[p];
    if (item[p] == item[0]) ++p;  // a doubled quote
  }
  return true;
}

// The items of an operand, split at the commas outside parentheses and strings. A quote opens a
// string only where a term may begin, so AF' stays one item.
std::vector<std::string_view> items_of(std::string_view operand) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  int depth = 0;
  bool term_may_begin = true;
  for (std::size_t p = 0; p < operand.size();) {
    const char c = operand[p];
    if ((c == '"' || c == '\'') && term_may_begin) {
      const std::size_t end = string_end(operand, p);
      p = end == std::string_view::npos ? operand.size() : end;
      term_may_begin = false;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) {
      items.push_back(operand.substr(start, p - start));
      start = p + 1;
    }
    term_may_begin = c == '(' || c == ',' || is_operator_character(c);
    ++p;
  }
  items.push_back(operand.substr(start));
  return items;
}

// Whether `text` is one parenthesised expression: its first "(" closes at its last character.
bool wholly_parenthesised(std::string_view text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  int depth = 0;
  bool term_may_begin = true;
  for (std::size_t p = 0; p < text.size(); ++p) {
    const char c = text[p];
    if ((c == '"' || c == '\'') && term_may_begin) {
      const std::size_t end = string_end(text, p);
      if (end == std::string_view::npos) return false;
      p = end - 1;
      term_may_begin = false;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return p == text.size() - 1;
    term_may_begin = c == '(' || is_operator_character(c);
  }
  return false;
}

// Where an extended operand that starts at `start` ends: at the first blank outside a string. A
// string without its closing quote runs to the end of the line (reading it says so).
std::size_t operand_end_outside_strings(std::string_view text, std::size_t start) {
  bool term_may_begin = true;
  std::size_t p = start;
  while (p < text.size() && text[p] != ' ') {
    const char c = text[p];
    if ((c == '"' || c == '\'') && term_may_begin) {
      const std::size_t end = string_end(text, p);
      if (end == std::string_view::npos) return text.size();
      p = end;
      term_may_begin = false;
      continue;
    }
    term_may_begin = c == '(' || c == ',' || is_operator_character(c);
    ++p;
  }
  return p;
}

}  // namespace

std::size_t line_parser::extended_operand_end(std::size_t start) const {
  return operand_end_outside_strings(text_, start);
}

// *I FILE: column 3 a blank, the file's name from column 4 to the end of the line, trailing blanks
// dropped. The first pass reads the file and enters it in the record.
std::size_t line_parser::scan_include_line() {
  const std::size_t n = length();
  if (n < 3 || column(3) != ' ') {
    error(n < 3 ? line_error::file_name_missing : line_error::command_not_recognised);
    return n;
  }
  std::size_t end = n;
  while (end > 3 && text_[end - 1] == ' ') --end;
  if (end <= 3) {
    error(line_error::file_name_missing);
    return n;
  }
  line_.file = slice(3, end);
  line_.items.include();
  line_.header.kind = line_kind::command;
  return n;
}

bool line_parser::keep_extended(std::string_view text, kept_expression& kept) {
  kept.extended = true;
  kept.tokens.clear();
  const bool valid = extended_expression::write(text_, text, kept.tokens);
  // A local label in the expression makes the line need its scope.
  for (std::size_t p = 0; valid && kept.tokens[p] != 0;) {
    const auto t = static_cast<extended_expression::token>(kept.tokens[p]);
    if (t == extended_expression::token::label) {
      const std::size_t start = kept.tokens[p + 1] | kept.tokens[p + 2] << 8;
      if (text_[start] == '.') line_.names_local_label = true;
    }
    p += t == extended_expression::token::number  ? 5
         : t == extended_expression::token::label ? 4
                                                  : 1;
  }
  return valid;
}

void line_parser::extended_directive(std::string_view operand) {
  const directive_code code = fields_.directive;
  if (code == directive_code::DEFB || code == directive_code::DEFW ||
      code == directive_code::DEFM || code == directive_code::DEFS || code == directive_code::INCB)
    line_.header.bounded_data = true;
  switch (code) {
    case directive_code::OPT:
      return option(operand);
    case directive_code::DEFS:
      if (operand.empty()) return error(line_error::expression_not_valid);
      return fill(operand);
    case directive_code::INCB:
      if (operand.empty()) return error(line_error::file_name_missing);
      return binary(operand);
    case directive_code::DEFM:
      if (operand.empty()) return error(line_error::expression_not_valid);
      return data_list(operand, value_use::data_byte);
    case directive_code::DEFB:
    case directive_code::DEFW:
      // Without an operand, as the strict language has it.
      if (operand.empty()) return directive_with_operand(operand);
      return data_list(operand,
                       code == directive_code::DEFB ? value_use::data_byte : value_use::data_word);
    default:
      return directive_with_operand(operand);
  }
}

// DEFB, DEFW and DEFM: a list of values, each placed as DEFB or DEFW places one; a string places
// its characters as bytes (in DEFW only a character constant of one is a value).
void line_parser::data_list(std::string_view operand, value_use use) {
  std::string characters;
  for (const std::string_view item : items_of(operand)) {
    if (use == value_use::data_byte && string_item(item, characters) && characters.size() != 1) {
      if (characters.empty()) continue;
      const std::vector<std::uint8_t> bytes(characters.begin(), characters.end());
      line_.items.bytes(bytes, false);
      line_.first_pass_size = static_cast<std::uint16_t>(line_.first_pass_size + bytes.size());
      continue;
    }
    if (item.empty()) {
      error(line_error::expression_not_valid);
      continue;
    }
    value(use, item);
  }
}

// DEFS COUNT or DEFS COUNT,BYTE: COUNT sizes the line, so the first pass evaluates it.
void line_parser::fill(std::string_view operand) {
  const std::vector<std::string_view> items = items_of(operand);
  if (items.size() > 2 || items[0].empty() || (items.size() == 2 && items[1].empty()))
    return error(line_error::expression_not_valid);
  line_.sizing = parsed_line::sized_by::fill;
  line_.has_count = keep_extended(items[0], line_.count);
  kept_expression byte;
  if (items.size() == 2) keep_extended(items[1], byte);
  line_.items.fill(line_.count.tokens, byte.tokens);
}

// INCB "FILE", INCB "FILE",OFFSET or INCB "FILE",OFFSET,LENGTH: the first pass reads the file and
// evaluates the offset and length, which size the line.
void line_parser::binary(std::string_view operand) {
  const std::vector<std::string_view> items = items_of(operand);
  std::string name;
  if (items.size() > 3) return error(line_error::expression_not_valid);
  if (!string_item(items[0], name)) {
    const bool open = !items[0].empty() && (items[0][0] == '"' || items[0][0] == '\'');
    return error(open ? line_error::string_not_closed : line_error::file_name_missing);
  }
  if (name.empty()) return error(line_error::file_name_missing);
  // The name as written between its quotes (a doubled quote would have to be undone: refused).
  line_.file = items[0].substr(1, items[0].size() - 2);
  if (line_.file.size() != name.size()) return error(line_error::file_name_missing);
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i].empty()) return error(line_error::expression_not_valid);
  // The first pass reads the file even when an expression's text is wrong: the line is then
  // unsized, and the final pass reports the text's error with the file in the record.
  line_.sizing = parsed_line::sized_by::binary;
  line_.has_count = items.size() > 1;
  line_.has_length = items.size() > 2;
  if (line_.has_count) keep_extended(items[1], line_.count);
  if (line_.has_length) keep_extended(items[2], line_.length);
  line_.items.binary(line_.has_count ? std::span<const std::uint8_t>(line_.count.tokens)
                                     : std::span<const std::uint8_t>(),
                     line_.has_length ? std::span<const std::uint8_t>(line_.length.tokens)
                                      : std::span<const std::uint8_t>());
}

// OPT EXTENDED as a file's first statement: its opting in (or, in an included file, nothing).
// Anything else is an error.
void line_parser::option(std::string_view operand) {
  if (!first_statement_ || operand != "EXTENDED") error(line_error::option_not_first);
}

// An instruction's operand in an extended source. The forms without values keep the strict
// language's matching (an exact pattern, a mnemonic with a form without operands); any other
// operand is cut into items, and each item is tried as what it can be, in turn: its own text
// (a register, a condition, a bit number), an indexed operand (IX+d), an indirect value (one
// parenthesised expression) or a value; the first combination the mnemonic has is taken.
void line_parser::match_extended_operand(std::string_view operand) {
  const instruction_class_base* operandless = fields_.mnemonic_entry->find_form({});
  const instruction_class_base* exact = operand.empty() ? nullptr : find_pattern(operand);
  if (operand.empty() || operandless != nullptr ||
      (exact != nullptr && exact->operand_text().find_first_of("%&^") == std::string_view::npos))
    return dispatch_operand(operand);

  struct alternative {
    std::string pattern;  // the item's part of the operand pattern
    enum class kind : std::uint8_t { text, index, indirect, value } what;
    std::string_view expression;  // of an index (from its sign), an indirect value or a value
  };
  const std::vector<std::string_view> items = items_of(operand);
  std::vector<std::vector<alternative>> choices;
  bool unsigned_index = false;
  for (const std::string_view item : items) {
    std::vector<alternative>& options = choices.emplace_back();
    options.push_back({std::string(item), alternative::kind::text, {}});
    const std::size_t open = item.find('(');
    if (open != std::string_view::npos && wholly_parenthesised(item.substr(open)) &&
        (item.substr(open).starts_with("(IX") || item.substr(open).starts_with("(IY"))) {
      const std::string_view inner = item.substr(open + 3, item.size() - open - 4);
      if (!inner.empty() && (inner[0] == '+' || inner[0] == '-'))
        options.push_back(
            {std::string(item.substr(0, open + 3)) + "%%)", alternative::kind::index, inner});
      else
        unsigned_index = true;
      continue;
    }
    if (wholly_parenthesised(item)) {
      const std::string_view inner = item.substr(1, item.size() - 2);
      for (const char* p : {"(&&)", "(&&&&)"})
        options.push_back({p, alternative::kind::indirect, inner});
      continue;
    }
    for (const char* p : {"&&", "&&&&", "^^"})
      options.push_back({p, alternative::kind::value, item});
  }

  // Only forms with as many items can match: the combinations are tried only then (an operand
  // of many items would otherwise try four to the power of their number).
  const auto items_of_form = [](const instruction_class_base* form) {
    const std::string_view pattern = form->operand_text();
    return pattern.empty() ? 0 : 1 + std::count(pattern.begin(), pattern.end(), ',');
  };
  const auto& forms = *fields_.mnemonic_entry->instructions;
  const auto item_count = static_cast<std::ptrdiff_t>(items.size());
  if (std::none_of(forms.begin(), forms.end(),
                   [&](const instruction_class_base* f) { return items_of_form(f) == item_count; }))
    return error(unsigned_index ? line_error::index_register_without_sign
                                : line_error::illegal_operand);

  // Every combination, the first alternatives first.
  std::vector<std::size_t> at(choices.size(), 0);
  while (true) {
    std::string pattern;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (i != 0) pattern += ',';
      pattern += choices[i][at[i]].pattern;
    }
    if (const instruction_class_base* found = find_pattern(pattern)) {
      select(found);
      bool displaced = false;
      for (std::size_t i = 0; i < choices.size(); ++i) {
        const alternative& a = choices[i][at[i]];
        if (a.what == alternative::kind::index) {
          value(value_use::displacement, a.expression);
          displaced = true;
        } else if (a.what != alternative::kind::text) {
          const bool byte = a.pattern.find("&&&&") == std::string::npos &&
                            a.pattern.find("&&") != std::string::npos;
          value(a.pattern == "^^"   ? value_use::relative_target
                : displaced && byte ? value_use::index_immediate
                : byte              ? value_use::operand_byte
                                    : value_use::operand_word,
                a.expression);
          if (displaced && byte) displaced = false;
        }
      }
      if (displaced) place_index_byte();
      return;
    }
    std::size_t i = choices.size();
    while (i > 0 && ++at[i - 1] == choices[i - 1].size()) at[--i] = 0;
    if (i == 0) break;
  }
  error(unsigned_index ? line_error::index_register_without_sign : line_error::illegal_operand);
}

bool is_statement(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && text[first] != ';';
}

bool opts_in(std::string_view text) {
  constexpr std::string_view statement = "              OPT  EXTENDED";
  if (!text.starts_with(statement)) return false;
  const std::string_view rest = text.substr(statement.size());
  const std::size_t next = rest.find_first_not_of(' ');
  return rest.empty() || (next != 0 && (next == std::string_view::npos || rest[next] == ';'));
}

std::size_t comment_start(std::string_view text, source_language language) {
  if (!text.empty() && text[0] == '*') return std::string_view::npos;
  const auto comment_at = [&](std::size_t p) {
    return text[p] == ';' && (p == 0 || text[p - 1] == ' ');
  };
  constexpr std::size_t operand_column = 19;
  std::size_t p = 0;
  for (; p < std::min(text.size(), operand_column); ++p)
    if (comment_at(p)) return p;
  if (language == source_language::extended && p < text.size())
    p = operand_end_outside_strings(text, p);
  for (; p < text.size(); ++p)
    if (comment_at(p)) return p;
  return std::string_view::npos;
}
