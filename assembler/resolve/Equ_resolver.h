// Passes 2 and 3: the EQU lines give their labels their values. Pass 2 visits every EQU line in
// order; the backward sweeps of pass 3 repeat while a value changed, up to one sweep more than
// there are EQU lines, each visiting the EQU lines whose labels changed (equ_sweep_schedule).
// Nothing but EQU lines changes anything in these passes, so the resolver keeps just their
// labels and expressions, handed over by the first pass. (An extended source's EQU that took its
// final value in the first pass is not handed over.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parse/Expression_syntax.h"
#include "parse/Line_record.h"
#include "resolve/Equ_sweep_schedule.h"
#include "resolve/Expression_evaluator.h"
#include "resolve/Labels.h"
#include "source/Line_table.h"

// How the EQU values settled: when the sweeps stopped at their bound, the EQU lines whose label
// the last sweep changed report that their value does not settle.
struct equ_settlement {
  bool unsettled = false;
  std::uint32_t last_sweep = 0;
};

class equ_resolver {
 public:
  // `lines` gives the EQU lines' texts, for the labels their expressions name.
  equ_resolver(labels_handler::label_table& labels, const line_table& lines)
      : labels_(labels), evaluator_(labels), lines_table_(lines) {}

  // In the first pass: the EQU line numbered `line` (from 0), its label's name (qualified, for a
  // local label) and the status the first pass gave it, the label its local labels belong to, and
  // its expression (null when it has none).
  void add_line(std::uint32_t line, std::string label, first_pass_label status, std::string scope,
                const kept_expression* value);
  std::size_t line_count() const { return lines_.size(); }

  // Pass 2, skipped when there are no labels.
  void run_pass_2();
  // Pass 3: the backward sweeps; says how the values settled.
  equ_settlement run_pass_3();
  // One backward sweep, numbered from 1 (run_pass_3 runs them).
  bool run_sweep(std::uint32_t number);

 private:
  struct equ_line {
    std::uint32_t line = 0;
    std::string label;
    first_pass_label status = first_pass_label::none;
    std::string scope;
    bool has_value = false;  // an EQU without an operand gives nothing
    kept_expression expression;
    // The label's record, found once pass 1 is over (records stay where they are from then on);
    // null when the label table does not hold the label.
    labels_handler::data* record = nullptr;
  };
  // Visits one EQU line; true when its label's value changed.
  bool visit(const equ_line& equ, std::uint32_t sweep, labels_read* reads);

  labels_handler::label_table& labels_;
  expression_evaluator evaluator_;
  std::vector<equ_line> lines_;
  equ_sweep_schedule schedule_;
  // Pass 2 or the last sweep changed a value.
  bool another_sweep_ = false;
  const line_table& lines_table_;
  std::string scratch_;
  labels_read reads_;
};
