#include "Line_pipeline.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines handed over at once: large enough that handing over costs nothing next to assembling,
// small enough that the consumer starts soon after the producer.
constexpr std::size_t batch_lines = 1024;
// One batch being filled, one being consumed and one ready between them.
constexpr std::size_t batch_count = 3;

bool lies_within(std::string_view outer, std::string_view inner) {
  const std::less<const char*> before;
  return !before(inner.data(), outer.data()) &&
         !before(outer.data() + outer.size(), inner.data() + inner.size());
}

}  // namespace

struct line_pipeline::batch {
  struct line {
    line_result result;
    std::string text;  // the text, when it does not stay where it was read
  };
  // Slots are added as they are first needed and then reused, with their capacity.
  std::vector<line> lines;
  std::size_t size = 0;
  bool last = false;
  std::exception_ptr failure;
};

// Fills the batch; false after the last line, or when produce() failed.
bool line_pipeline::fill(batch& lines, const producer& produce) const {
  lines.size = 0;
  lines.last = false;
  lines.failure = nullptr;
  try {
    while (lines.size < batch_lines) {
      const produced next = produce();
      if (lines.size == lines.lines.size()) lines.lines.emplace_back();
      batch::line& kept = lines.lines[lines.size++];
      kept.result = next.result;
      const std::string_view text = next.result.text;
      if (!lies_within(stable_text_, text)) {
        kept.text.assign(text);
        kept.result.text = kept.text;
        const std::string_view heading = next.result.command.heading;
        if (next.result.kind == line_kind::command && !heading.empty())
          kept.result.command.heading = std::string_view(kept.text).substr(
              static_cast<std::size_t>(heading.data() - text.data()), heading.size());
      }
      if (next.last) {
        lines.last = true;
        return false;
      }
    }
    return true;
  } catch (...) {
    lines.failure = std::current_exception();
    lines.last = true;
    return false;
  }
}

void line_pipeline::run(const producer& produce, const consumer& consume) {
  if (!second_thread_) {
    for (bool last = false; !last;) {
      const produced next = produce();
      consume(next.result);
      last = next.last;
    }
    return;
  }
  std::array<batch, batch_count> batches;
  for (batch& lines : batches) lines.lines.reserve(batch_lines);
  std::mutex mutex;
  std::condition_variable_any changed;
  std::size_t filled = 0;    // batches the producer has handed over
  std::size_t consumed = 0;  // batches the consumer has given back
  // Declared last, so that leaving this function by an exception stops and joins the thread
  // before the batches go.
  std::jthread producer_thread([&](std::stop_token stop) {
    for (std::size_t n = 0;; ++n) {
      {
        std::unique_lock lock(mutex);
        if (!changed.wait(lock, stop, [&] { return n - consumed < batch_count; })) return;
      }
      const bool more = fill(batches[n % batch_count], produce);
      {
        std::lock_guard lock(mutex);
        filled = n + 1;
      }
      changed.notify_all();
      if (!more) return;
    }
  });
  for (std::size_t n = 0;; ++n) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return filled > n; });
    }
    const batch& lines = batches[n % batch_count];
    for (std::size_t i = 0; i < lines.size; ++i) consume(lines.lines[i].result);
    if (lines.failure) std::rethrow_exception(lines.failure);
    if (lines.last) return;
    {
      std::lock_guard lock(mutex);
      consumed = n + 1;
    }
    changed.notify_all();
  }
}
