#include "resolve/Equ_sweep_schedule.h"

void equ_sweep_schedule::start(std::size_t line_count) {
  *this = equ_sweep_schedule();
  line_count_ = line_count;
  defines_.assign(line_count, no_slot);
  // Each line defines a label and reads about one more: room for them at once.
  slots_.reserve(2 * line_count);
  labels_.reserve(2 * line_count);
  dependents_.reserve(2 * line_count);
}

void equ_sweep_schedule::begin_sweep(std::uint32_t number) {
  if (number == 1) {
    // Every line, as "$" reads the saved location from sweep 1 on, not the label as in pass 2;
    // what earlier sweeps queued or copied is gone, the labels' dependents stay.
    sweep_ = 1;
    unvisited_ = line_count_;
    queued_now_.assign(line_count_, false);
    queued_next_.assign(line_count_, false);
    now_ = {};
    next_.clear();
    copy_.clear();
    known_.clear();
    copy_sweep_ = 0;
    copy_distance_ = 1;
    differing_ = 0;
    skipped_ = false;
    return;
  }
  sweep_ = number;
  for (const std::uint32_t line : next_) {
    queued_next_[line] = false;
    queued_now_[line] = true;
    now_.push(line);
  }
  next_.clear();
}

std::optional<std::size_t> equ_sweep_schedule::next_line() {
  if (sweep_ == 1) {
    if (unvisited_ == 0) return std::nullopt;
    return --unvisited_;
  }
  if (now_.empty()) return std::nullopt;
  const std::uint32_t line = now_.top();
  now_.pop();
  queued_now_[line] = false;
  return line;
}

std::uint32_t equ_sweep_schedule::slot_of(label l) {
  const auto [found, added] = slots_.try_emplace(l, static_cast<std::uint32_t>(labels_.size()));
  if (added) {
    labels_.push_back(l);
    dependents_.emplace_back();
  }
  return found->second;
}

// A line below the one being visited still comes in this sweep; the others wait for the next.
void equ_sweep_schedule::queue(std::uint32_t line, std::size_t visiting) {
  if (line < visiting && sweep_ != 1) {
    if (!queued_now_[line]) {
      queued_now_[line] = true;
      now_.push(line);
    }
  } else if (line >= visiting && !queued_next_[line]) {
    queued_next_[line] = true;
    next_.push_back(line);
  }
}

void equ_sweep_schedule::record(std::size_t line, label defines, std::span<const label> reads) {
  const auto n = static_cast<std::uint32_t>(line);
  if (defines != nullptr) {
    defines_[line] = slot_of(defines);
    dependents_[defines_[line]].push_back(n);
  }
  for (const label read : reads)
    if (read != nullptr && read != defines) dependents_[slot_of(read)].push_back(n);
}

void equ_sweep_schedule::visited(std::size_t line, bool changed) {
  if (!changed || defines_[line] == no_slot) return;
  const std::uint32_t slot = defines_[line];
  if (copy_sweep_ != 0) {
    const std::uint16_t before = known_[slot];
    const std::uint16_t after = labels_[slot]->value;
    known_[slot] = after;
    const bool was_equal = copy_[slot] == before;
    const bool is_equal = copy_[slot] == after;
    if (was_equal && !is_equal) ++differing_;
    if (!was_equal && is_equal) --differing_;
  }
  for (const std::uint32_t dependent : dependents_[slot]) queue(dependent, line);
}

void equ_sweep_schedule::take_copy(std::uint32_t number) {
  copy_.resize(labels_.size());
  for (std::size_t slot = 0; slot < labels_.size(); ++slot) copy_[slot] = labels_[slot]->value;
  known_ = copy_;
  copy_sweep_ = number;
  differing_ = 0;
}

std::uint32_t equ_sweep_schedule::end_sweep(std::uint32_t number, std::uint64_t limit) {
  if (skipped_) return number;
  if (copy_sweep_ == 0) {
    take_copy(number);
    return number;
  }
  if (differing_ == 0) {
    // The values equal those after sweep copy_sweep_: from here the sweeps repeat with this
    // period, so whole rounds are left out.
    skipped_ = true;
    const std::uint64_t period = number - copy_sweep_;
    const std::uint64_t left = limit > number ? limit - number - 1 : 0;
    return static_cast<std::uint32_t>(number + left / period * period);
  }
  if (number - copy_sweep_ == copy_distance_) {
    take_copy(number);
    copy_distance_ *= 2;
  }
  return number;
}
