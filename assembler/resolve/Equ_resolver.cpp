#include "resolve/Equ_resolver.h"

void equ_resolver::add_line(std::uint32_t line, std::string label, first_pass_label status,
                            std::string scope, const kept_expression* value) {
  equ_line& equ = lines_.emplace_back();
  equ.line = line;
  equ.label = std::move(label);
  equ.status = status;
  equ.scope = std::move(scope);
  equ.has_value = value != nullptr;
  if (value != nullptr) equ.expression = *value;
}

// What an EQU line does in passes 2 and 3: its value, when valid and in range, becomes its
// label's value. In pass 2 a line whose expression reads "$" first saves its location (the
// label's value from pass 1), where "$" finds it in the sweeps.
bool equ_resolver::visit(const equ_line& equ, std::uint32_t sweep, labels_read* reads) {
  if (!equ.has_value) return false;
  const std::string_view text = lines_table_.text(equ.line, scratch_);
  const std::string_view label = equ.label;
  evaluation_rules rules;
  rules.location = sweep == 0 ? evaluation_rules::location_source::own_label_value
                              : evaluation_rules::location_source::own_saved_location;
  rules.own_label = label;
  rules.scope = equ.scope;
  const expression_value value = evaluator_.evaluate(equ.expression, text, rules, nullptr, reads);
  if (!value.valid) return false;
  // Only a label the table holds can be given a value.
  if (equ.record == nullptr) return false;
  if (sweep == 0 && value.uses_location) labels_.save_location(label);
  if (value.value < -32768 || value.value > 65535) return false;
  const auto low = static_cast<std::uint16_t>(value.value & 0xFFFF);
  if (low == equ.record->value) return false;
  equ.record->value = low;
  equ.record->changed_in_sweep = sweep;
  return true;
}

void equ_resolver::run_pass_2() {
  // The labels' records, found by name once rather than at every visit (callgrind, equ_chains:
  // pass 2 5.3 M -> 3.9 M instructions, the five sweeps 32.5 M -> 23.8 M).
  for (equ_line& equ : lines_)
    if (equ.status == first_pass_label::added || equ.status == first_pass_label::already_defined)
      equ.record = labels_.find_record(equ.label);
  if (labels_.no_labels()) return;
  // Pass 2 visits every line once: what each reads tells the sweeps which lines a changed label
  // sends them back to.
  schedule_.start(lines_.size());
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    const equ_line& equ = lines_[line];
    reads_.clear();
    if (visit(equ, 0, &reads_)) another_sweep_ = true;
    schedule_.record(line, equ.record, reads_);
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
// first (sweep 1 visits them all).
bool equ_resolver::run_sweep(std::uint32_t number) {
  schedule_.begin_sweep(number);
  bool changed_any = false;
  while (const auto line = schedule_.next_line()) {
    const bool changed = visit(lines_[*line], number, nullptr);
    changed_any = changed_any || changed;
    schedule_.visited(*line, changed);
  }
  return changed_any;
}
