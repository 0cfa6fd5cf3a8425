// The error report window: shows every exception that escapes an event handler. Acknowledging
// it cleans up after the failed run and ends the program, except after a drive without a disk,
// when the user goes back to the control window.
#pragma once

#include <QWidget>
#include <exception>
#include <functional>

class QCloseEvent;
class QLabel;
class TProgram_control_window_of_KMA;
class TSummary;

class TFatal_error_handler : public QWidget {
 public:
  // `terminate` ends the program.
  TFatal_error_handler(TProgram_control_window_of_KMA& control_window, TSummary& summary,
                       std::function<void()> terminate);

  void handle_exception(const std::exception_ptr& error);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Close_buttonClick();
  void close_report();

  TProgram_control_window_of_KMA& control_window_;
  TSummary& summary_;
  std::function<void()> terminate_;
  bool no_disk_ = false;
  QLabel* error_message_label;
};
