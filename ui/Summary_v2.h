// The summary window: the figures of the assembly run as they arise, and OK to end the program.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/Summary_interface.h"

class QLabel;

class TSummary : public QWidget, public summary_interface {
 public:
  // `terminate` ends the program.
  explicit TSummary(std::function<void()> terminate);

  void show_source_lines(std::string_view text) override;
  void show_instructions(std::string_view text) override;
  void show_labels(std::string_view text) override;
  void show_directives(std::string_view text) override;
  void show_commands(std::string_view text) override;
  void show_errors(std::string_view text) override;
  void show_data_bytes(std::string_view text) override;
  void show_object_file_produced() override;
  void show_time(std::string_view text) override;

 private:
  enum figure : std::size_t {
    object_file_produced,
    data_bytes,
    source_lines,
    instructions,
    labels,
    directives,
    commands,
    errors,
    time,
    figure_count
  };
  // A figure's latest text. A run may report it after every byte, so the label takes it only
  // once the event loop runs again.
  struct shown_figure {
    QLabel* label = nullptr;
    std::string text;
    bool changed = false;
  };

  void set_figure(figure which, std::string_view text);
  void refresh_labels();
  void close_buttonClick();

  std::function<void()> terminate_;
  std::array<shown_figure, figure_count> figures_;
  bool refresh_pending_ = false;
};
