// The final pass's hand-over between its two threads: every line reaches the consumer once, in
// the order read, with its text and heading even when the reader reuses its buffer, and a
// failure on any side ends the pass without a hang.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Line_pipeline.h"

namespace {

std::string text_of(std::size_t number) {
  return "LINE " + std::to_string(number);
}

// Lines numbered from 1. Even lines are viewed in `stable` (as lines are in the run's copy of the
// source); odd ones in a buffer the next line overwrites (as a line with tabs is).
class numbered_lines {
 public:
  explicit numbered_lines(std::size_t count, std::size_t failing_line = 0)
      : count_(count), failing_line_(failing_line) {
    for (std::size_t n = 2; n <= count; n += 2) {
      starts_.push_back(stable_.size());
      stable_ += text_of(n);
    }
  }

  std::string_view stable() const { return stable_; }
  std::size_t read() const { return read_; }

  line_pipeline::read_line operator()() {
    const std::size_t n = ++read_;
    if (n == failing_line_) throw std::runtime_error("cannot read " + text_of(n));
    if (n % 2 == 0)
      return {std::string_view(stable_).substr(starts_[n / 2 - 1], text_of(n).size()), n == count_};
    scratch_ = text_of(n);
    return {scratch_, n == count_};
  }

 private:
  std::size_t count_;
  std::size_t failing_line_;
  std::string stable_;
  std::vector<std::size_t> starts_;
  std::string scratch_;
  std::size_t read_ = 0;
};

// As the line assembler does: the result views the text it is given, and every seventh line is a
// heading command whose heading views the text too. It fails on the line `failing_line` assembles.
class viewing_assembler {
 public:
  explicit viewing_assembler(std::size_t failing_line = 0) : failing_line_(failing_line) {}

  std::thread::id thread() const { return thread_; }

  const line_result& operator()(std::string_view text) {
    const std::size_t n = ++assembled_;
    thread_ = std::this_thread::get_id();
    if (n == failing_line_) throw std::runtime_error("cannot assemble " + text_of(n));
    result_.text = text;
    result_.kind = n % 7 == 0 ? line_kind::command : line_kind::other;
    if (n % 7 == 0) result_.command = {'H', false, text.substr(5)};
    return result_;
  }

 private:
  std::size_t failing_line_;
  line_result result_;
  std::size_t assembled_ = 0;
  std::thread::id thread_;
};

struct seen_lines {
  std::vector<std::string> texts;
  std::vector<std::string> headings;  // one per heading command, in order

  void operator()(const line_result& line) {
    texts.emplace_back(line.text);
    if (line.kind == line_kind::command) headings.emplace_back(line.command.heading);
  }
};

TEST(LinePipeline, EveryLineArrivesInOrderWithItsTextAndHeading) {
  struct case_ {
    std::size_t lines;
    bool second_thread;
  };
  // Several batches handed over, less than one, and all on one thread.
  for (const case_ c : {case_{5000, true}, case_{3, true}, case_{1, true}, case_{200, false}}) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, second thread " +
                 std::to_string(c.second_thread));
    numbered_lines lines(c.lines);
    viewing_assembler assembler;
    seen_lines seen;
    line_pipeline(lines.stable(), c.second_thread)
        .run(std::ref(lines), std::ref(assembler), [&](const line_result& line) { seen(line); });
    ASSERT_EQ(seen.texts.size(), c.lines);
    std::vector<std::string> headings;
    for (std::size_t n = 1; n <= c.lines; ++n) {
      EXPECT_EQ(seen.texts[n - 1], text_of(n));
      if (n % 7 == 0) headings.push_back(std::to_string(n));
    }
    EXPECT_EQ(seen.headings, headings);
    EXPECT_EQ(assembler.thread() != std::this_thread::get_id(), c.second_thread);
  }
}

TEST(LinePipeline, ReadingOrAssemblingFailureArrivesAfterTheLinesBeforeIt) {
  // In the first batch, in a later one, and at the last line; on either thread.
  for (const bool reading : {true, false}) {
    for (const std::size_t failing : {std::size_t{1}, std::size_t{1500}, std::size_t{4000}}) {
      SCOPED_TRACE(std::string(reading ? "reading" : "assembling") + " line " +
                   std::to_string(failing));
      numbered_lines lines(4000, reading ? failing : 0);
      viewing_assembler assembler(reading ? 0 : failing);
      seen_lines seen;
      try {
        line_pipeline(lines.stable(), true)
            .run(std::ref(lines), std::ref(assembler),
                 [&](const line_result& line) { seen(line); });
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string(reading ? "cannot read " : "cannot assemble ") + text_of(failing));
      }
      EXPECT_EQ(seen.texts.size(), failing - 1);
    }
  }
}

TEST(LinePipeline, ConsumerFailureStopsTheSecondThread) {
  for (const std::size_t failing : {std::size_t{1}, std::size_t{3000}}) {
    SCOPED_TRACE(failing);
    numbered_lines lines(200000);
    viewing_assembler assembler;
    std::size_t consumed = 0;
    EXPECT_THROW(line_pipeline(lines.stable(), true)
                     .run(std::ref(lines), std::ref(assembler),
                          [&](const line_result&) {
                            if (++consumed == failing) throw std::runtime_error("full");
                          }),
                 std::runtime_error);
    EXPECT_EQ(consumed, failing);
    // Reading stopped within a few batches of the consumer, long before the end.
    EXPECT_LT(lines.read(), failing + 50000);
  }
}

}  // namespace
