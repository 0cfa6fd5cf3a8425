// Which EQU lines each backward sweep of pass 3 visits, and which sweeps can be skipped.
//
// A visit of an EQU line computes its label's value from the labels its expression reads (and
// from its saved location, the same in every sweep) and compares it with the label's value. A
// line none of whose labels (those it reads and the one it defines) changed since its last visit
// would compute the value its label already holds, so a sweep visits only lines with a changed
// label: the sweeps change exactly what visiting every line would change, in the same sweeps.
// A circle of two EQUs among 5,000 then costs two visits a sweep instead of 5,000.
//
// The label values after a sweep decide everything the next sweep does. When they equal the
// values after an earlier sweep, the sweeps go round with that period up to the sweep limit, so
// whole rounds are skipped: the run ends with the same values and the same changes in its last
// sweep. The repetition is found with Brent's method: the values are copied after sweeps 1, 2, 4,
// 8, ... and a count of the labels that differ from the copy is kept as they change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <queue>
#include <span>
#include <unordered_map>
#include <vector>

#include "resolve/Labels.h"

class equ_sweep_schedule {
 public:
  using label = const labels_handler::data*;

  // Before pass 2: a schedule for `line_count` EQU lines, numbered in file order.
  void start(std::size_t line_count);
  // In pass 2, which visits every line once: the line's labels (the label it defines, null for
  // none, and those its expression read). They hold for every sweep, as the line's text is the
  // same and no label is defined after pass 1.
  void record(std::size_t line, label defines, std::span<const label> reads);
  // A sweep; sweep 1 visits every line and starts the sweeps afresh.
  void begin_sweep(std::uint32_t number);
  // The next line this sweep visits (the highest number first), or nothing when it is done.
  std::optional<std::size_t> next_line();
  // After a visit: whether it changed the line's label.
  void visited(std::size_t line, bool changed);
  // After a sweep: the number of the sweep to go on from, which skips whole rounds of repeating
  // sweeps while leaving at least one sweep before `limit`.
  std::uint32_t end_sweep(std::uint32_t number, std::uint64_t limit);

 private:
  std::uint32_t slot_of(label l);
  void queue(std::uint32_t line, std::size_t visiting);
  void take_copy(std::uint32_t number);

  std::uint32_t sweep_ = 0;
  std::size_t line_count_ = 0;
  // Per line: whether it waits in this or the next sweep.
  std::vector<bool> queued_now_;
  std::vector<bool> queued_next_;
  std::priority_queue<std::uint32_t> now_;
  std::vector<std::uint32_t> next_;
  std::size_t unvisited_ = 0;  // sweep 1 goes down from here
  // Per label an EQU line defines or reads: the label and the lines that depend on it.
  std::unordered_map<label, std::uint32_t> slots_;
  std::vector<label> labels_;
  std::vector<std::vector<std::uint32_t>> dependents_;
  std::vector<std::uint32_t> defines_;  // per line: its label's slot, or no_slot
  static constexpr std::uint32_t no_slot = UINT32_MAX;
  // The repetition search: the values as last copied, and as last seen.
  std::vector<std::uint16_t> copy_;
  std::vector<std::uint16_t> known_;
  std::uint32_t copy_sweep_ = 0;
  std::uint32_t copy_distance_ = 1;
  std::size_t differing_ = 0;
  bool skipped_ = false;
};
