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
// small enough that the second thread starts soon and the consumer soon after it.
constexpr std::size_t batch_lines = 1024;
// One batch being consumed (and then read again), and two read ahead for the second thread.
constexpr std::size_t batch_count = 3;

bool lies_within(std::string_view outer, std::string_view inner) {
  const std::less<const char*> before;
  return !before(inner.data(), outer.data()) &&
         !before(outer.data() + outer.size(), inner.data() + inner.size());
}

}  // namespace

struct line_pipeline::batch {
  struct line {
    std::string_view text;  // in the source copy, or in `copy`
    std::string copy;       // the text, when it does not stay where it was read
    line_result result;
  };
  // Slots are added as they are first needed and then reused, with their capacity.
  std::vector<line> lines;
  std::size_t size = 0;
  bool last = false;
  std::exception_ptr failure;
};

// Reads the batch's lines; false after the last line, or when read() failed.
bool line_pipeline::read_batch(batch& lines, const reader& read) const {
  lines.size = 0;
  lines.last = false;
  lines.failure = nullptr;
  try {
    while (lines.size < batch_lines) {
      const read_line next = read();
      if (lines.size == lines.lines.size()) lines.lines.emplace_back();
      batch::line& kept = lines.lines[lines.size++];
      kept.text = next.text;
      if (!lies_within(stable_text_, next.text)) {
        kept.copy.assign(next.text);
        kept.text = kept.copy;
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

// Assembles the batch's lines; false after the last line, or when assemble() failed (the
// batch then ends before the line that failed).
bool line_pipeline::assemble_batch(batch& lines, const assembler& assemble) {
  for (std::size_t i = 0; i < lines.size; ++i) {
    try {
      lines.lines[i].result = assemble(lines.lines[i].text);
    } catch (...) {
      lines.size = i;
      lines.failure = std::current_exception();
      lines.last = true;
      return false;
    }
  }
  return !lines.last;
}

void line_pipeline::run(const reader& read, const assembler& assemble, const consumer& consume) {
  if (!second_thread_) {
    for (bool last = false; !last;) {
      const read_line next = read();
      consume(assemble(next.text));
      last = next.last;
    }
    return;
  }
  std::array<batch, batch_count> batches;
  for (batch& lines : batches) lines.lines.reserve(batch_lines);
  std::mutex mutex;
  std::condition_variable_any changed;
  std::size_t read_count = 0;       // batches read and handed to the second thread
  std::size_t assembled_count = 0;  // batches the second thread has handed back
  // Declared last, so that leaving this function by an exception stops and joins the thread
  // before the batches go.
  std::jthread assembling_thread([&](std::stop_token stop) {
    for (std::size_t n = 0;; ++n) {
      {
        std::unique_lock lock(mutex);
        if (!changed.wait(lock, stop, [&] { return read_count > n; })) return;
      }
      const bool more = assemble_batch(batches[n % batch_count], assemble);
      {
        std::lock_guard lock(mutex);
        assembled_count = n + 1;
      }
      changed.notify_all();
      if (!more) return;
    }
  });
  // Reads the next batch into its slot, which the batch_count-th batch before it has left.
  bool more_to_read = true;
  std::size_t next_to_read = 0;
  const auto read_next = [&] {
    more_to_read = read_batch(batches[next_to_read % batch_count], read);
    {
      std::lock_guard lock(mutex);
      read_count = ++next_to_read;
    }
    changed.notify_all();
  };
  while (more_to_read && next_to_read < batch_count) read_next();
  for (std::size_t n = 0;; ++n) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return assembled_count > n; });
    }
    const batch& lines = batches[n % batch_count];
    for (std::size_t i = 0; i < lines.size; ++i) consume(lines.lines[i].result);
    if (lines.failure) std::rethrow_exception(lines.failure);
    if (lines.last) return;
    if (more_to_read) read_next();
  }
}
