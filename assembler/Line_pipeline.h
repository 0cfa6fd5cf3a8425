// The final pass on two threads: a second thread assembles the lines, a batch at a time, while
// the calling thread reads the lines of the batches ahead and consumes the batch before (the
// listing, the object file, the summary and the further outputs). The line assembler works on
// the assembly state and the label table only, and neither the reading nor the consuming side
// touches them, so the threads share nothing but the batches. Lines are consumed one by one in
// file order, as on one thread, so every output is the same.
// (typical with its listing: 83.1 -> 66.0 ms wall time in 20 alternating runs, 21%, when the
// second thread also read the lines. The final pass was 58% of the instructions, its consuming
// side 23%. When the host does not give the process both processors, the gain shrinks to none:
// make bench gave 63-87 ms in five runs, against 72-79 ms in the two before, and 40 alternating
// runs at a busy time gave 82.9 ms against 81.3 ms on one thread: the same median, and the
// first quartile and the fastest run still better, 76.5 and 66.9 ms against 77.3 and 73.4.)
#pragma once

#include <functional>
#include <string_view>

#include "encode/Line_result.h"

class line_pipeline {
 public:
  // A line's text that lies inside `stable_text` (the run's copy of the source) stays where it is
  // for the whole pass; any other text (a line whose tabs were expanded) is copied as it is read.
  // Without `second_thread`, every line is assembled and consumed as it is read, on this thread.
  line_pipeline(std::string_view stable_text, bool second_thread)
      : stable_text_(stable_text), second_thread_(second_thread) {}

  // Whether a pass over a source of `source_bytes` bytes gains by a second thread (256 KiB: some
  // 8,000 lines). A short source is done before the second thread would pay for its start
  // (small, 2,014 lines in 0.1 MiB: 4.2 ms on one thread, 4.7-5.0 ms with the second).
  static bool pays_for(std::size_t source_bytes) { return source_bytes > 256 * 1024; }

  struct read_line {
    std::string_view text;
    bool last;  // no line follows
  };
  using reader = std::function<read_line()>;
  // The result views the text it is given, and stays valid until the next call.
  using assembler = std::function<const line_result&(std::string_view text)>;
  using consumer = std::function<void(const line_result&)>;

  // Reads every line and consumes each one in turn on this thread; assembles them on the second
  // thread, if there is one. An exception from read() or assemble() reaches the caller once the
  // lines before it were consumed; after one from consume(), the second thread stops at the end
  // of its batch, and the exception leaves when it has.
  void run(const reader& read, const assembler& assemble, const consumer& consume);

 private:
  struct batch;
  bool read_batch(batch& lines, const reader& read) const;
  static bool assemble_batch(batch& lines, const assembler& assemble);

  std::string_view stable_text_;
  bool second_thread_;
};
