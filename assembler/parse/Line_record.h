// The record of one parsed line: what the later passes need of it, parsed once in the first pass
// and kept for the run in a few bytes. A record holds the line's kind, its label (the run enters
// the status the label table gave it), the instruction it selected, and its items in the order
// the line's fields were read: errors found in the text, bytes known from the text alone, and
// the expressions whose values are used later (with how they are used). Encoding a record
// (encode/Line_encoder.h) walks the items in this order, so a line's errors come out in the
// order of the line, whether they were found in its text or in its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Error_catalogue.h"
#include "instructions/Instruction.h"
#include "instructions/Instruction_table.h"
#include "parse/Expression_syntax.h"

// What a line counts for in the summary.
enum class line_kind : std::uint8_t { other, instruction, directive, command };

// A control line ("*" in column 1) that was recognised: its command letter and switch.
struct control_command {
  char letter = 0;           // 'A', 'C', 'D', 'E', 'H', 'I' or 'T'; 0 when the line holds none
  bool on = false;           // the "+" of A, C, D and T
  std::string_view heading;  // the text of an H command; the included file's name of an I
};

// How a line uses the value of one of its expressions.
enum class value_use : std::uint8_t {
  operand_byte,     // an instruction's byte (-128..255)
  operand_word,     // an instruction's word (-32768..65535)
  relative_target,  // a relative jump's target, placed as an offset from the next instruction
  displacement,     // an index register's displacement (-128..127), placed by index_byte
  index_immediate,  // the byte after an indexed displacement: (IX+d),n
  origin,           // ORG
  equ_value,        // EQU
  data_byte,        // DEFB
  data_word,        // DEFW
};

// One item of a record.
struct record_item {
  enum class kind : std::uint8_t {
    error,       // `error`, found in the line's text
    bytes,       // `data` placed as it stands
    value,       // `expression` (or, extended, `tokens`) used as `use` says
    index_byte,  // the selected instruction with the displacement read before
    command,     // a recognised control line: its letter and switch (a heading is columns 4 on)
    include,     // *I: the file it included (`file`), or why it could not (`failure`)
    fill,        // DEFS: `tokens` the count, `second` (when `has_second`) the byte
    binary,      // INCB: `file` (or `failure`), `tokens` the offset and `second` the length
  };
  kind type = kind::error;
  line_error error = line_error::illegal_character;
  std::span<const std::uint8_t> data;
  bool leading_zero = false;  // the listing shows "00" before the bytes
  value_use use = value_use::operand_byte;
  bool extended = false;
  parsed_expression expression;
  std::span<const std::uint8_t> tokens;
  bool has_tokens = false;
  std::span<const std::uint8_t> second;
  bool has_second = false;
  char command_letter = 0;
  bool command_on = false;
  std::uint16_t file = 0;
  bool failed = false;
  line_error failure = line_error::illegal_character;
  // DEFS and INCB: pass 1 could not size the line, which therefore places nothing.
  bool unsized = false;
};

// Label statuses as the label table gives them in the first pass.
enum class first_pass_label : std::uint8_t {
  none,
  added,
  already_defined,
  reserved,
  illegal,
  without_owner,  // a local label with no label above it
};

// The fixed part of a record.
struct record_header {
  line_kind kind = line_kind::other;
  bool equ_line = false;  // passes 2 and 3 revisit the line
  // Data whose bytes may not run past #FFFF (an extended source's DEFS, DEFM, lists and INCB).
  bool bounded_data = false;
  const instruction_class_base* instruction = nullptr;
  std::uint8_t label_length = 0;  // the label at column 1; 0 for none
  first_pass_label label = first_pass_label::none;
  // The line whose label the line's local labels belong to (an extended source's).
  bool has_scope = false;
  std::uint32_t scope_line = 0;
};

// The items of the records, written as the parser finds them: straight into the store's stream
// of items, which the first pass lends it (line_records::lend_items), so that no line's items are
// copied.
class record_writer {
 public:
  // A new line's items start here.
  void clear() { start_ = bytes_.size(); }
  void error(line_error code);
  void bytes(std::span<const std::uint8_t> bytes, bool leading_zero);
  void value(value_use use, const parsed_expression& expression);
  // An extended expression's tokens (parse/Extended_expression.h).
  void extended_value(value_use use, std::span<const std::uint8_t> tokens);
  void index_byte();
  void command(char letter, bool on);
  // *I; `file` is set once the first pass has read the file (include_field: where it goes).
  void include();
  void fill(std::span<const std::uint8_t> count, std::span<const std::uint8_t> byte);
  void binary(std::span<const std::uint8_t> offset, std::span<const std::uint8_t> length);
  // Where the file of the last include or binary item goes, and setting it (or the failure).
  std::size_t file_field() const { return file_field_; }
  void set_file(std::size_t field, std::uint16_t file);
  void set_failure(std::size_t field, line_error failure);
  // Marks the last fill or binary item as one pass 1 could not size.
  void set_unsized() { bytes_[sizing_field_] |= unsized_flag; }
  static constexpr std::uint8_t unsized_flag = 0x80;

 private:
  friend class line_records;
  void put(std::uint8_t byte) { bytes_.push_back(byte); }
  void put_tokens(std::span<const std::uint8_t> tokens) {
    bytes_.insert(bytes_.end(), tokens.begin(), tokens.end());
  }
  void put_file_field();
  std::vector<std::uint8_t> bytes_;
  std::size_t start_ = 0;
  std::size_t file_field_ = 0;
  std::size_t sizing_field_ = 0;
};

// Every record of a run in two streams of bytes: the headers one after the other (a line without
// an item takes one byte), and the items of the lines that have some, each line's ending with an
// end tag. The instruction a line selected is kept by its number in the directory.
class line_records {
 public:
  explicit line_records(const instruction_table::instruction_directory& directory)
      : directory_(directory) {}

  // Room for the records of a source of `source_bytes` bytes.
  void reserve_for_source(std::size_t source_bytes);

  // The first pass: `items` writes into the store's items until they are taken back.
  void lend_items(record_writer& items);
  void take_items(record_writer& items);
  // Where a record starts in each stream.
  struct position {
    std::uint32_t header = 0;
    std::uint32_t items = 0;
  };

  // Stores the header of the record whose items `items` has just written, and ends them; returns
  // where the record starts.
  position append(const record_header& header, record_writer& items);

  // Reading: the record at `at`, its items one by one.
  class reader {
   public:
    reader(const line_records& records, position at);
    const record_header& header() const { return header_; }
    // The next item into `item`; false after the last.
    bool next(record_item& item);
    // Where the record after this one starts, once every item was read.
    position end() const { return {header_end_, position_}; }

   private:
    const std::uint8_t* bytes_;  // the items
    std::size_t size_;
    const instruction_table::instruction_directory& directory_;
    std::uint32_t header_end_;
    std::uint32_t position_;
    bool items_left_;
    record_header header_;
    std::span<const std::uint8_t> tokens_at(std::uint32_t& position) const;
  };

 private:
  const instruction_table::instruction_directory& directory_;
  std::vector<std::uint8_t> headers_;
  std::vector<std::uint8_t> items_;
};
