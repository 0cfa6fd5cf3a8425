#include "resolve/Equ_resolver.h"

#include <array>

void equ_resolver::add_line(std::uint32_t line, const line_records& records, std::uint32_t record) {
  line_records::reader reader(records, record);
  equ_line& equ = lines_.emplace_back();
  equ.line = line;
  equ.label = reader.header().label;
  equ.label_length = reader.header().label_length;
  record_item item;
  while (reader.next(item))
    if (item.type == record_item::kind::value && item.use == value_use::equ_value) {
      equ.has_value = true;
      equ.expression = item.expression;
    }
}

// What an EQU line does in passes 2 and 3: its value, when valid and in range, becomes its
// label's value. In pass 2 a line whose expression reads "$" first saves its location (the
// label's value from pass 1), where "$" finds it in the sweeps.
bool equ_resolver::visit(const equ_line& equ, std::uint32_t sweep, evaluation_reads& reads) {
  if (!equ.has_value) return false;
  const std::string_view text = lines_table_.text(equ.line, scratch_);
  const std::string_view label = text.substr(0, equ.label_length);
  evaluation_rules rules;
  rules.location = sweep == 0 ? evaluation_rules::location_source::own_label_value
                              : evaluation_rules::location_source::own_saved_location;
  rules.own_label = label;
  const expression_value value = evaluator_.evaluate(equ.expression, text, rules, nullptr, reads);
  if (!value.valid) return false;
  // Only a label the table holds can be given a value.
  if (equ.label != first_pass_label::added && equ.label != first_pass_label::already_defined)
    return false;
  if (sweep == 0 && value.uses_location) labels_.save_location(label);
  if (value.value < -32768 || value.value > 65535) return false;
  const auto low = static_cast<std::uint16_t>(value.value & 0xFFFF);
  if (low == labels_.label_value(label)) return false;
  labels_.set_label_value(label, low, false, sweep);
  return true;
}

void equ_resolver::run_pass_2() {
  if (labels_.no_labels()) return;
  for (const equ_line& equ : lines_) {
    evaluation_reads reads;
    if (visit(equ, 0, reads)) another_sweep_ = true;
  }
}

// Backward sweeps while an EQU value changed. An acyclic set of N EQU lines settles within N + 1
// sweeps; EQUs that never settle stop at that bound and are reported in the final pass.
equ_settlement equ_resolver::run_pass_3() {
  equ_settlement settlement;
  const std::uint64_t sweep_limit = std::uint64_t{lines_.size()} + 1;
  std::uint32_t sweeps = 0;
  while (another_sweep_) {
    if (sweeps == sweep_limit) {
      settlement.unsettled = true;
      break;
    }
    another_sweep_ = run_sweep(++sweeps);
    settlement.last_sweep = sweeps;
    if (another_sweep_) sweeps = schedule_.end_sweep(sweeps, sweep_limit);
  }
  labels_.clear_saved_locations();
  return settlement;
}

// One backward sweep: of the EQU lines, the schedule picks those whose labels changed, last
// first (sweep 1 visits them all and records which labels each one reads).
bool equ_resolver::run_sweep(std::uint32_t number) {
  schedule_.begin_sweep(number, lines_.size());
  bool changed_any = false;
  while (const auto line = schedule_.next_line()) {
    const equ_line& equ = lines_[*line];
    evaluation_reads reads;
    const bool changed = visit(equ, number, reads);
    changed_any = changed_any || changed;
    if (number == 1) {
      const std::string_view label =
          lines_table_.text(equ.line, scratch_).substr(0, equ.label_length);
      schedule_.record(*line, labels_.find_record(label), reads.labels);
    }
    schedule_.visited(*line, changed);
  }
  return changed_any;
}
