// Operand matching: the source operand is turned into one of the instruction table's operand
// patterns, which selects the instruction; the values it holds are kept for the encoder.
// Patterns stand "&&" for a byte, "&&&&" for a word, "^^" for a relative offset and "%%" for an
// index displacement. The forms (an indexed operand tries the I forms first, then all try the G
// or S forms):
//   exact  the operand is itself a pattern without placeholders   EX AF,AF'  JP (IX)  IM 2
//   none   a mnemonic with an operand-less form takes only exact  RET  RET NZ
//   I1     (IX+d),r or (IX+d),n                                    LD (IX+5),A  LD (IY-1),#12
//   I2     r,(IX+d) or bit,(IX+d)                                  ADD A,(IX+1)  BIT 7,(IY+0)
//   I3     r,op(IX+d): an operation glued to the indexed operand   LD A,RES0(IX+2)
//   I4     (IX+d) alone, the parentheses holding all of it         INC (IX+5)
//   G1     (n),source                                              OUT (#FE),A
//   G2     (nn),register                                           LD (#1234),BC
//   G3     destination,(n)                                         IN A,(#FE)
//   G4     register,(nn)                                           LD IX,(5)
//   G5     (HL),n                                                  LD (HL),-1
//   G6     register pair,nn                                        LD HL,#1234
//   G7     relative condition,e                                    JR NZ,LOOP
//   G8     absolute condition,nn                                   JP C,#1234
//   G9     8-bit register,n                                        LD A,5
//   S1     nn                                                      JP #1234
//   S2     n                                                       CP 5
//   S3     e                                                       DJNZ LOOP
#include <array>

#include "instructions/Keyword_search.h"
#include "parse/Label_syntax.h"
#include "parse/Line_parser.h"

namespace {

constexpr std::array<std::string_view, 11> eight_bit_registers = {
    "A", "B", "C", "D", "E", "H", "IXh", "IXl", "IYh", "IYl", "L"};
constexpr std::array<std::string_view, 7> index_form_registers = {"A", "B", "C", "D",
                                                                  "E", "H", "L"};
constexpr std::array<std::string_view, 8> bit_numbers = {"0", "1", "2", "3", "4", "5", "6", "7"};
constexpr std::array<std::string_view, 7> memory_form_registers = {"A",  "BC", "DE", "HL",
                                                                   "IX", "IY", "SP"};
constexpr std::array<std::string_view, 6> register_pairs = {"BC", "DE", "HL", "IX", "IY", "SP"};
constexpr std::array<std::string_view, 4> relative_conditions = {"C", "NC", "NZ", "Z"};
constexpr std::array<std::string_view, 8> absolute_conditions = {"C", "M",  "NC", "NZ",
                                                                 "P", "PE", "PO", "Z"};

constexpr auto npos = std::string_view::npos;

// The label alphabet, signs, "#" for hexadecimal, the comma and the parentheses.
constexpr bool is_operand_character(char c) {
  return label_alphabet[static_cast<unsigned char>(c)] || c == '+' || c == '-' || c == '#' ||
         c == ',' || c == '(' || c == ')';
}

// Where an operand's parentheses and comma are, found in one look at each character: the first
// of each, and whether another one follows.
struct operand_shape {
  bool valid_characters = true;
  std::size_t open = npos;
  std::size_t close = npos;
  std::size_t comma = npos;
  bool parenthesis_repeated = false;
  bool comma_repeated = false;
};

// What each character is to the shape: refused, any other operand character, or the one of
// "(", ")" and "," whose first place the shape keeps.
enum character_kind : std::uint8_t { refused, plain, opening, closing, comma_mark };

operand_shape shape_of(std::string_view operand) {
  static constexpr auto kinds = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
      table[c] = c == '('                                     ? opening
                 : c == ')'                                   ? closing
                 : c == ','                                   ? comma_mark
                 : is_operand_character(static_cast<char>(c)) ? plain
                                                              : refused;
    return table;
  }();
  operand_shape shape;
  for (std::size_t i = 0; i < operand.size(); ++i) {
    const std::uint8_t kind = kinds[static_cast<unsigned char>(operand[i])];
    if (kind == plain) continue;
    if (kind == refused) {
      shape.valid_characters = false;
      return shape;
    }
    std::size_t& first = kind == opening ? shape.open : kind == closing ? shape.close : shape.comma;
    if (first == npos)
      first = i;
    else if (kind == comma_mark)
      shape.comma_repeated = true;
    else
      shape.parenthesis_repeated = true;
  }
  return shape;
}

bool has_placeholder(std::string_view pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
    if ((pattern[i] == '%' || pattern[i] == '&' || pattern[i] == '^') &&
        pattern[i + 1] == pattern[i])
      return true;
  return false;
}

}  // namespace

// Joins the parts in the scratch buffer; a pattern too long for it matches nothing anyway.
std::string_view line_parser::make_pattern(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) {
    const std::size_t n = std::min(part.size(), pattern_.size() - size);
    std::copy_n(part.data(), n, pattern_.data() + size);
    size += n;
  }
  return {pattern_.data(), size};
}

void line_parser::dispatch_operand(std::string_view operand) {
  const instruction_class_base* operandless = fields_.mnemonic_entry->find_form(std::string_view{});
  if (operandless == nullptr) {
    if (operand.empty()) {
      error(line_error::illegal_operand);
      return;
    }
    const instruction_class_base* exact = find_pattern(operand);
    if (exact == nullptr) {
      match_operand(operand);
      return;
    }
    select(exact);
    // The operand is the form's pattern, character for character.
    if (has_placeholder(operand))
      match_operand(operand);
    else
      place_instruction();
    return;
  }
  select(operandless);
  if (!operand.empty()) {
    const instruction_class_base* exact = find_pattern(operand);
    if (exact == nullptr) {
      error(line_error::illegal_operand);
      return;
    }
    select(exact);
    place({exact->first_byte});
  } else if (is_ret()) {
    place_instruction();
  }
}

void line_parser::match_operand(std::string_view operand) {
  const operand_shape shape = shape_of(operand);
  if (!shape.valid_characters || shape.parenthesis_repeated) {
    error(line_error::illegal_character_in_operand);
    return;
  }
  const std::size_t open = shape.open;
  const std::size_t close = shape.close;
  if ((open == npos) != (close == npos) || (open != npos && close < open)) {
    error(line_error::illegal_operand);
    return;
  }
  const bool parentheses = open != npos;
  const std::size_t comma = shape.comma;
  if (shape.comma_repeated) {
    error(line_error::illegal_character_in_operand);
    return;
  }
  if (parentheses && comma != npos && comma > open && comma < close) {
    error(line_error::illegal_operand);
    return;
  }
  const std::string_view after_open = parentheses ? operand.substr(open + 1) : std::string_view{};
  const bool index = after_open.starts_with("IX") || after_open.starts_with("IY");
  if (index) {
    // Without its sign the displacement counts as 0.
    const std::size_t sign = open + 3;
    if (sign >= close || (operand[sign] != '+' && operand[sign] != '-'))
      error(line_error::index_register_without_sign);
    else
      value(value_use::displacement, operand.substr(sign, close - sign));
    if (match_index_operand(operand, open, close, comma)) return;
  }
  if (comma != npos)
    match_general_with_comma(operand, parentheses, open, close, comma);
  else
    match_general_without_comma(operand);
}

// The index forms; false when the operand fits none of them and the general forms follow.
bool line_parser::match_index_operand(std::string_view operand, std::size_t open, std::size_t close,
                                      std::size_t comma) {
  const std::string_view index_pattern = operand[open + 2] == 'X' ? "(IX%%)" : "(IY%%)";
  const std::size_t last = operand.size() - 1;
  if (comma == npos) {  // I4: the parentheses must hold the whole operand
    const instruction_class_base* found =
        open == 0 && close == last ? find_pattern(index_pattern) : nullptr;
    if (found == nullptr) {
      error(line_error::illegal_operand);
    } else {
      select(found);
      place_index_byte();
    }
    return true;
  }
  if (open == 0 && comma == close + 1) {  // I1
    const std::string_view source = operand.substr(comma + 1);
    const bool to_register = keyword_present(eight_bit_registers, source);
    const instruction_class_base* found =
        find_pattern(make_pattern({index_pattern, ",", to_register ? source : "&&"}));
    if (found == nullptr) {
      error(line_error::illegal_operand);
    } else if (to_register) {
      select(found);
      place_index_byte();
    } else {
      select(found);
      value(value_use::index_immediate, source);
    }
    return true;
  }
  if (comma != 1 || close != last) return false;
  const std::string_view first = operand.substr(0, 1);
  if (open == 2) {  // I2
    for (const bool registers : {true, false}) {
      const bool listed = registers ? keyword_present(index_form_registers, first)
                                    : keyword_present(bit_numbers, first);
      if (!listed) continue;
      const instruction_class_base* found = find_pattern(make_pattern({first, ",", index_pattern}));
      if (found == nullptr) {
        error(line_error::illegal_operand);
        continue;
      }
      select(found);
      place_index_byte();
      return true;
    }
    return false;
  }
  // I3: a register, then an operation glued to the indexed operand.
  if (!keyword_present(index_form_registers, first)) {
    error(line_error::illegal_operand);
    return true;
  }
  const instruction_class_base* found =
      find_pattern(make_pattern({first, ",", operand.substr(2, open - 2), index_pattern}));
  if (found == nullptr) {
    error(line_error::illegal_operand);
  } else {
    select(found);
    place_index_byte();
  }
  return true;
}

void line_parser::match_general_with_comma(std::string_view operand, bool parentheses,
                                           std::size_t open, std::size_t close, std::size_t comma) {
  const std::string_view destination = operand.substr(0, comma);
  const std::string_view source = operand.substr(comma + 1);
  if (parentheses) {
    if (open == 0 && comma == close + 1) {  // G1
      if (const auto* found = find_pattern(make_pattern({"(&&),", source}))) {
        operand_value(found, operand.substr(1, close - 1), value_use::operand_byte);
        return;
      }
    }
    if (keyword_present(memory_form_registers, source)) {  // G2
      const std::size_t start = std::min<std::size_t>(1, close);
      operand_value(find_pattern(make_pattern({"(&&&&),", source})),
                    operand.substr(start, close - start), value_use::operand_word);
      return;
    }
    if (open == comma + 1 && close == operand.size() - 1) {
      const std::string_view inner = operand.substr(open + 1, close - open - 1);
      if (const auto* found = find_pattern(make_pattern({destination, ",(&&)"}))) {  // G3
        operand_value(found, inner, value_use::operand_byte);
        return;
      }
      if (keyword_present(memory_form_registers, destination)) {  // G4
        operand_value(find_pattern(make_pattern({destination, ",(&&&&)"})), inner,
                      value_use::operand_word);
        return;
      }
    }
    if (operand.starts_with("(HL),")) {  // G5
      operand_value(find_pattern("(HL),&&"), source, value_use::operand_byte);
      return;
    }
    error(line_error::illegal_operand);
    return;
  }
  if (destination.size() == 2 && keyword_present(register_pairs, destination)) {  // G6
    operand_value(find_pattern(make_pattern({destination, ",&&&&"})), source,
                  value_use::operand_word);
    return;
  }
  // The relative conditions are among the absolute ones.
  if (keyword_present(absolute_conditions, destination)) {
    if (keyword_present(relative_conditions, destination)) {  // G7
      if (const auto* found = find_pattern(make_pattern({destination, ",^^"}))) {
        operand_value(found, source, value_use::relative_target);
        return;
      }
    }
    if (const auto* found = find_pattern(make_pattern({destination, ",&&&&"}))) {  // G8
      operand_value(found, source, value_use::operand_word);
      return;
    }
  }
  if (keyword_present(eight_bit_registers, destination)) {  // G9
    operand_value(find_pattern(make_pattern({destination, ",&&"})), source,
                  value_use::operand_byte);
    return;
  }
  error(line_error::illegal_operand);
}

void line_parser::match_general_without_comma(std::string_view operand) {
  // S1, S2 and S3 in turn.
  static constexpr std::array<std::pair<std::string_view, value_use>, 3> forms = {
      {{"&&&&", value_use::operand_word},
       {"&&", value_use::operand_byte},
       {"^^", value_use::relative_target}}};
  for (const auto& [pattern, size] : forms) {
    if (const auto* found = find_pattern(pattern)) {
      operand_value(found, operand, size);
      return;
    }
  }
  error(line_error::illegal_operand);
}

// The common step of every form that carries a value: select the instruction and keep its value
// to be placed. A missing instruction is error 17.
void line_parser::operand_value(const instruction_class_base* instruction,
                                std::string_view value_text, value_use use) {
  if (instruction == nullptr) {
    error(line_error::illegal_operand);
    return;
  }
  select(instruction);
  value(use, value_text);
}
