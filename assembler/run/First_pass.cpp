// Pass 1: every line read into the line table (an extended source's included files where they are
// named), parsed into its record, its label entered at the location counter, the counter moved
// past the line's bytes.
#include "run/Assembly_run.h"

namespace {

first_pass_label first_pass_status(labels_handler::label_status status) {
  switch (status) {
    case labels_handler::label_added:
      return first_pass_label::added;
    case labels_handler::label_already_in_table:
      return first_pass_label::already_defined;
    case labels_handler::label_is_reserved_word:
      return first_pass_label::reserved;
    default:
      return first_pass_label::illegal;
  }
}

}  // namespace

// Reads the main file's lines, and each included file's where it is named: a stack of cursors,
// the innermost on top. An empty file has one empty line.
void assembly_run::run_pass_1() {
  std::uint16_t location_counter = 0;
  records_.lend_items(parser_.line().items);
  files_.push_back({line_table::cursor(lines_, 0), 0, main_identity_});
  while (!files_.empty()) {
    if (files_.back().cursor.at_end()) {
      if (files_.size() > 1) include_ends_.push_back({lines_.size() - 1, files_.back().file});
      files_.pop_back();
      continue;
    }
    first_pass_line(files_.back().cursor.next(), location_counter);
  }
  records_.take_items(parser_.line().items);
}

void assembly_run::first_pass_line(std::uint32_t line, std::uint16_t& location_counter) {
  open_file& file = files_.back();
  const std::string_view text = file.cursor.text(text_scratch_);
  const bool first_statement = !file.statement_seen && is_statement(text);
  if (first_statement) {
    file.statement_seen = true;
    if (files_.size() == 1 && opts_in(text)) language_ = source_language::extended;
  }
  parsed_line& parsed = parser_.parse(text, language_, first_statement);
  const std::uint16_t address = location_counter;
  for (line_output* output : outputs_) output->first_pass_line(address);
  const bool extended = language_ == source_language::extended;
  if (extended) enter_scope(parsed, line);
  const std::string_view label = extended ? label_name(parsed.label) : parsed.label;
  if (!parsed.label.empty() && parsed.header.label != first_pass_label::without_owner) {
    // Only a local label's full name holds a dot.
    const bool dotted = extended && !parsed.label.starts_with('.') &&
                        parsed.label.find('.') != std::string_view::npos;
    const labels_handler::label_status status =
        dotted ? labels_handler::label_has_illegal_characters
               : labels_.define_label(label, address, extended);
    parsed.header.label = first_pass_status(status);
    if (status == labels_handler::label_added) {
      summary_.show_labels(labels_text_(labels_.label_count()));
      // An address is final at once; an EQU's value only when it takes it in this pass.
      if (extended && !parsed.header.equ_line)
        labels_.find_record(label)->known_in_first_pass = true;
    }
  }
  if (parsed.header.equ_line) hand_over_equ(parsed, line, label, text);
  if (parsed.sets_origin) {
    evaluation_rules rules;
    rules.undefined_first_term_goes_on = true;
    rules.counter = location_counter;
    rules.scope = scope_;
    const expression_value origin =
        expression_evaluator(labels_).evaluate(parsed.origin, text, rules, nullptr, nullptr);
    if (!origin.contains_label && origin.valid && origin.value >= 0 && origin.value <= 65535)
      location_counter = static_cast<std::uint16_t>(origin.value);
  }
  const std::uint32_t size =
      extended ? extended_line_size(parsed, line, text, address) : parsed.first_pass_size;
  location_counter = static_cast<std::uint16_t>(location_counter + size);
  records_.append(parsed.header, parsed.items);
}

// What an extended line places in pass 1: what its text decides, and what values decide (DEFS,
// INCB), but nothing past #FFFF. An *I line's file is read in, its lines to follow.
std::uint32_t assembly_run::extended_line_size(parsed_line& parsed, std::uint32_t line,
                                               std::string_view text, std::uint16_t address) {
  std::uint32_t size = parsed.first_pass_size;
  if (parsed.sizing != parsed_line::sized_by::nothing) size += sized_bytes(parsed, text, address);
  if (parsed.header.bounded_data && std::uint32_t{address} + size > 0x10000) size = 0;
  const bool includes = parsed.header.kind == line_kind::command && !parsed.file.empty() &&
                        parsed.sizing == parsed_line::sized_by::nothing;
  if (includes) include(parsed, line);
  return size;
}

// The owner of local labels is the nearest label above that is not local, in assembly order
// (across included files): a line's local labels, defined or named, belong to it.
void assembly_run::enter_scope(parsed_line& parsed, std::uint32_t line) {
  if (!parsed.label.empty() && !parsed.label.starts_with('.')) {
    scope_.assign(parsed.label);
    scope_line_ = line;
  }
  const bool local = parsed.label.starts_with('.') || parsed.names_local_label;
  if (!local || scope_.empty()) {
    if (parsed.label.starts_with('.')) parsed.header.label = first_pass_label::without_owner;
    return;
  }
  parsed.header.has_scope = true;
  parsed.header.scope_line = scope_line_;
}

std::string_view assembly_run::local_label_name(std::string_view label) {
  qualified_label_ = scope_;
  qualified_label_ += label;
  return qualified_label_;
}

// An EQU line goes to the sweeps, unless (an extended source) its expression names only values
// final in this pass: then its label takes its value now, final too.
void assembly_run::hand_over_equ(const parsed_line& parsed, std::uint32_t line,
                                 std::string_view label, std::string_view text) {
  const bool takes_value_now = language_ == source_language::extended && parsed.has_equ_value &&
                               parsed.header.label == first_pass_label::added &&
                               evaluate_equ_now(parsed, label, text);
  if (takes_value_now) return;
  resolver_.add_line(line, std::string(label), parsed.header.label, scope_,
                     parsed.has_equ_value ? &parsed.equ_value : nullptr);
}

bool assembly_run::evaluate_equ_now(const parsed_line& parsed, std::string_view label,
                                    std::string_view text) {
  labels_handler::data* record = labels_.find_record(label);
  evaluation_rules rules;
  rules.first_pass_values_only = true;
  rules.counter = record->value;  // the line's address
  rules.scope = scope_;
  std::vector<line_error> errors;
  const expression_value value =
      expression_evaluator(labels_).evaluate(parsed.equ_value, text, rules, &errors, nullptr);
  if (!value.valid || !errors.empty() || value.value < -32768 || value.value > 65535) return false;
  record->value = static_cast<std::uint16_t>(value.value & 0xFFFF);
  record->known_in_first_pass = true;
  return true;
}
