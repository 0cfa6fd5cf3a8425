/*
 * Holds the fixed texts of both kinds of error and looks them up by number. Line-error texts sit
 * in a 58-entry table indexed directly by the error's number, so each entry's position equals the
 * number its text begins with. Numbers without a line-error text hold empty text. Fatal texts sit
 * in a separate 36-entry table built at compile time, and a lookup outside that table yields empty
 * text.
 */
#include "base/Error_catalogue.h"

#include <array>

namespace {

// Position 0 and the gaps (24 to 26, 28 and 29, 31 and 32, 34 to 39) are empty; no line_error
// enumerator has any of those numbers, so no enumerator reaches an empty text.
constexpr std::array<std::string_view, 58> reported_texts = {
    "",
    "1 An index register is not followed by a plus or minus sign.\n",
    "2 A comment does not begin with a semi-colon.\n",
    "3 Command not recognised.\n",
    "4 Label defined more than once.\n",
    "5 Line contains an illegal character.\n",
    "6 The label has not been defined.\n",
    "7 A label in this line is a reserved word.\n",
    "8 The location counter must be between 0 and #FFFF.\n",
    "9 An index register offset that should evaluate to between -128 and 127 does not.\n",
    "10 An expression that should evaluate to between -#80 and #FF does not.\n",
    "11 An expression that should evaluate to between -#8000 and #FFFF does not.\n",
    "12 A relative offset that should evaluate to between -128 and 127 (automatic +2) does "
    "not.\n",
    "13 There is not a label to give a value.\n",
    "14 Illegal characters after command.\n",
    "15 Label not beginning at column 1.\n",
    "16 Expression not valid.\n",
    "17 Illegal operand.\n",
    "18 Illegal character in operand.\n",
    "19 Label contains illegal characters.\n",
    "20 Unrecognised mnemonic or directive.\n",
    "21 There is an illegal character in the decimal number.\n",
    "22 There is an illegal character in the hexadecimal number.\n",
    "23 Mnemonic or directive not beginning at column 15.\n",
    "",
    "",
    "",
    "27 A value in the expression is outwith the valid range.\n",
    "",
    "",
    "30 Expression for origin contains a label.\n",
    "",
    "",
    "33 The value of this label does not settle.\n",
    "",
    "",
    "",
    "",
    "",
    "",
    "40 OPT is allowed only as the first statement of a source.\n",
    "41 The included file could not be read.\n",
    "42 A file includes itself.\n",
    "43 Files are included more than 32 deep.\n",
    "44 The binary file could not be read.\n",
    "45 The range is not inside the binary file.\n",
    "46 A value that sizes a line is not known in the first pass.\n",
    "47 The bytes would run past #FFFF.\n",
    "48 A string has no closing quote.\n",
    "49 A string of more than one character is not a value.\n",
    "50 Division by zero.\n",
    "51 A shift count is outside 0 to 31.\n",
    "52 There is an illegal character in the binary number.\n",
    "53 There is an illegal character in the hexadecimal number after 0x.\n",
    "54 A local label has no label above it to belong to.\n",
    "55 The parentheses do not match.\n",
    "56 A file name is missing.\n",
    "57 A count or length is negative.\n",
};

// Filled by an immediately invoked lambda so that the sparse numbers 25 to 35 land at their own
// index; every other slot stays empty.
constexpr std::array<std::string_view, 36> fatal_texts = [] {
  std::array<std::string_view, 36> texts{};
  texts[25] = "25 The object file could not be created";
  texts[26] = "26 The source file could not be opened";
  texts[28] = "28 The listing file could not be created";
  texts[29] = "29 Carriage return not followed by line feed in source file";
  texts[31] = "31 Brismoretab.so could not be loaded";
  texts[32] = "32 libc.so.6 could not be loaded";
  texts[34] = "34 The object file could not be written";
  texts[35] = "35 The listing file could not be written";
  return texts;
}();

}  // namespace

std::string_view error_message(line_error error) {
  // There is no bound check: every line_error enumerator lies between 1 and 57, so for those
  // values the index stays inside the 58 entries.
  return reported_texts[code_of(error)];
}

std::string_view fatal_error_text(unsigned code) {
  // A code of 36 or more gives empty text instead of reading past the table, and so does an
  // in-range code without a text, such as 0 or 30.
  return code < fatal_texts.size() ? fatal_texts[code] : std::string_view{};
}
