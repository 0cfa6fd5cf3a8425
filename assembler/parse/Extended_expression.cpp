/*
 * Turns one extended-language expression into postfix tokens appended to a shared byte vector.
 * Each token is a one-byte tag, followed by four little-endian bytes for a number, by a two-byte
 * line position and a length for a label, or by an error code byte. The reader parses by
 * precedence climbing and emits operands before their operators. An error rewinds the vector to
 * where this expression began and leaves only an error token and end. written_at walks the tags to
 * find where one expression's tokens stop, and text_is_wrong tells whether they hold an error.
 */
#include "parse/Extended_expression.h"

#include <cstring>

#include "parse/Label_syntax.h"

namespace extended_expression {
namespace {

// Values beyond 32 bits are refused, since put_number stores only four bytes.
constexpr std::uint64_t largest_value = 0xFFFFFFFFu;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// A label's characters in the extended language: the strict alphabet without "^" (an operator
// here), and the dot of a local label.
bool is_name_character(char c) {
  return (is_label_character(c) && c != '^') || c == '.';
}

// A recursive-descent reader of one expression, writing tokens as it goes; the first error stops
// it.
class reader {
 public:
  reader(std::string_view line, std::string_view text, std::vector<std::uint8_t>& out)
      : line_(line), text_(text), out_(out), start_(out.size()) {}

  bool read() {
    if (!expression(0)) return false;
    // Text left after a complete expression: a stray ")" is reported as unmatched parentheses,
    // anything else as an invalid expression.
    if (p_ < text_.size())
      return fail(text_[p_] == ')' ? line_error::parentheses_do_not_match
                                   : line_error::expression_not_valid);
    out_.push_back(static_cast<std::uint8_t>(token::end));
    return true;
  }

 private:
  struct binary_operator {
    std::string_view text;
    int level;  // the loosest binds at 0
    token emitted;
  };

  // The binary operator at the reading position, if any.
  const binary_operator* binary_here() const {
    static constexpr binary_operator operators[] = {
        {"<<", 3, token::shift_left}, {">>", 3, token::shift_right}, {"|", 0, token::bit_or},
        {"^", 1, token::bit_xor},     {"&", 2, token::bit_and},      {"+", 4, token::add},
        {"-", 4, token::subtract},    {"*", 5, token::multiply},     {"/", 5, token::divide}};
    for (const binary_operator& o : operators)
      if (text_.substr(p_).starts_with(o.text)) return &o;
    return nullptr;
  }

  // Operands and operators binding at `level` or tighter.
  bool expression(int level) {
    if (!unary()) return false;
    while (const binary_operator* o = binary_here()) {
      // An operator looser than `level` ends this call, and its right operand is read at level +
      // 1, so equal levels associate to the left: "1-2-3" emits 1 2 subtract 3 subtract, and
      // "1+2*3" emits 1 2 3 multiply add.
      if (o->level < level) break;
      p_ += o->text.size();
      if (!expression(o->level + 1)) return false;
      put(o->emitted);
    }
    return true;
  }

  bool unary() {
    // Empty text, or an operator with nothing after it, reaches here.
    if (p_ == text_.size()) return fail(line_error::expression_not_valid);
    const char c = text_[p_];
    if (c == '+' || c == '-' || c == '~') {
      ++p_;
      if (!unary()) return false;
      // Unary plus emits nothing; the others follow their operand, keeping the stream postfix.
      if (c == '-') put(token::negate);
      if (c == '~') put(token::complement);
      return true;
    }
    return primary();
  }

  bool primary() {
    // Only reached from unary after the end check, so `p_` is inside the text.
    const char c = text_[p_];
    if (c == '(') {
      ++p_;
      if (!expression(0)) return false;
      if (p_ == text_.size() || text_[p_] != ')') return fail(line_error::parentheses_do_not_match);
      ++p_;
      return true;
    }
    if (c == ')') return fail(line_error::parentheses_do_not_match);
    if (c == '0' && p_ + 1 < text_.size() && (text_[p_ + 1] == 'x' || text_[p_ + 1] == 'X'))
      return number_in_base(2, 16, line_error::illegal_hexadecimal_digit_after_0x);
    if (is_digit(c)) return decimal();
    if (c == '#') return number_in_base(1, 16, line_error::illegal_hexadecimal_digit);
    if (c == '%') return number_in_base(1, 2, line_error::illegal_binary_digit);
    if (c == '\'' || c == '"') return character();
    // "$" alone, or with no name character after it, is the location; "$" before a name character
    // starts no label and is refused below.
    if (c == '$' && (p_ + 1 == text_.size() || !is_name_character(text_[p_ + 1]))) {
      ++p_;
      put(token::location);
      return true;
    }
    if (is_letter(c) || c == '.') return label();
    if (c == '$') return fail(line_error::expression_not_valid);
    return fail(line_error::illegal_character_in_operand);
  }

  bool decimal() {
    std::uint64_t value = 0;
    // Every name character is consumed, so "12AB" is an illegal digit rather than a number
    // followed by stray text.
    while (p_ < text_.size() && is_name_character(text_[p_])) {
      const char c = text_[p_++];
      if (!is_digit(c)) return fail(line_error::illegal_decimal_digit);
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > largest_value) return fail(line_error::value_out_of_range);
    }
    return put_number(value);
  }

  // Digits in `base` after a prefix of `prefix` characters; "#" takes upper-case digits only, as
  // the strict language does, "0x" either case.
  bool number_in_base(std::size_t prefix, unsigned base, line_error bad_digit) {
    p_ += prefix;
    const bool upper_case_only = prefix == 1;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    // "#" is consumed as well, so "#1#2" fails as a bad digit.
    while (p_ < text_.size() && (is_name_character(text_[p_]) || text_[p_] == '#')) {
      const char c = text_[p_++];
      unsigned digit = 99;
      if (is_digit(c)) digit = static_cast<unsigned>(c - '0');
      if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
      if (c >= 'a' && c <= 'f' && !upper_case_only) digit = static_cast<unsigned>(c - 'a' + 10);
      if (digit >= base) return fail(bad_digit);
      value = value * base + digit;
      if (value > largest_value) return fail(line_error::value_out_of_range);
      ++digits;
    }
    // With no digits, a lone "%" or "0x" reports a bad digit, while a lone "#" is an invalid
    // expression.
    if (digits == 0)
      return fail(base == 2 || prefix == 2 ? bad_digit : line_error::expression_not_valid);
    return put_number(value);
  }

  // A character constant: one character between quotes of one kind; a doubled quote stands for
  // one.
  bool character() {
    const char quote = text_[p_++];
    std::string content;
    while (true) {
      if (p_ == text_.size()) return fail(line_error::string_not_closed);
      const char c = text_[p_++];
      if (c == quote) {
        // For example, '''' holds one single quote and gives its character code.
        if (p_ < text_.size() && text_[p_] == quote) {
          content += quote;
          ++p_;
          continue;
        }
        break;
      }
      content += c;
    }
    // An empty constant like '' or one of two or more characters has no single value.
    if (content.size() != 1) return fail(line_error::string_not_a_value);
    return put_number(static_cast<unsigned char>(content[0]));
  }

  bool label() {
    const std::size_t start = p_;
    while (p_ < text_.size() && is_name_character(text_[p_])) ++p_;
    const std::string_view name = text_.substr(start, p_ - start);
    const std::size_t dot = name.find('.');
    const bool dotted = dot != std::string_view::npos;
    // A plain name of at most 13 characters, ".LOCAL" (the dot and 12 more), or OWNER.LOCAL.
    if (dotted && name.find('.', dot + 1) != std::string_view::npos)
      return fail(line_error::label_has_illegal_characters);
    // The local part counts its dot: ".X" gives local 2. Local 1 is a name ending in its dot, such
    // as "OWNER.", which is refused.
    const std::size_t owner = dotted ? dot : name.size();
    const std::size_t local = dotted ? name.size() - dot : 0;
    if (owner > longest_label || local > longest_label || local == 1)
      return fail(line_error::expression_not_valid);
    // ".LOCAL" must have a letter straight after the dot.
    if (dot == 0 && !is_letter(name.size() > 1 ? name[1] : '\0'))
      return fail(line_error::label_has_illegal_characters);
    put(token::label);
    // The position counts from the start of the line, not of the expression, and is stored low
    // byte first.
    const auto position = static_cast<std::uint16_t>(name.data() - line_.data());
    out_.push_back(static_cast<std::uint8_t>(position & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(position >> 8));
    out_.push_back(static_cast<std::uint8_t>(name.size()));
    return true;
  }

  bool put_number(std::uint64_t value) {
    put(token::number);
    // Four bytes, low first; the value is at most FFFFFFFF by this point.
    for (unsigned shift = 0; shift < 32; shift += 8)
      out_.push_back(static_cast<std::uint8_t>(value >> shift));
    return true;
  }
  void put(token t) { out_.push_back(static_cast<std::uint8_t>(t)); }

  bool fail(line_error error) {
    // Only this expression's tokens are discarded; whatever `out` held before it stays.
    out_.resize(start_);
    put(token::error);
    out_.push_back(static_cast<std::uint8_t>(code_of(error)));
    put(token::end);
    return false;
  }

  std::string_view line_;
  std::string_view text_;
  std::vector<std::uint8_t>& out_;
  std::size_t start_;
  std::size_t p_ = 0;
};

// The bytes a token takes after its tag.
std::size_t operand_bytes(token t) {
  switch (t) {
    case token::number:
      return 4;
    case token::label:
      return 3;
    case token::error:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

bool write(std::string_view line, std::string_view text, std::vector<std::uint8_t>& out) {
  return reader(line, text, out).read();
}

std::span<const std::uint8_t> written_at(std::span<const std::uint8_t> bytes) {
  std::size_t p = 0;
  // Relies on the stream ending in an end token, which read leaves on success and failure alike.
  while (static_cast<token>(bytes[p]) != token::end)
    p += 1 + operand_bytes(static_cast<token>(bytes[p]));
  return bytes.first(p + 1);
}

bool text_is_wrong(std::span<const std::uint8_t> tokens, line_error& error) {
  // An erroneous expression is exactly error, code and end, as fail leaves it, so the code is
  // always the second byte.
  if (static_cast<token>(tokens[0]) != token::error) return false;
  error = static_cast<line_error>(tokens[1]);
  return true;
}

}  // namespace extended_expression
