/*
 * Builds a fixed-size, always-on-top report dialog that stays disabled and hidden until
 * handle_exception puts an exception's message in it, disables the control and summary windows and
 * shows it. Closing it, by OK or by the window's close, goes through close_report. After a drive
 * without a disk, close_report hides the dialog again and re-enables the control window, so the
 * user can pick another drive. After any other error, it asks the control window to clean up the
 * failed run and calls the terminate callback.
 */
#include "Fatal_error_form_v2.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "File_system_lists.h"
#include "Memory_reserve.h"
#include "Program_control_window_v2.h"
#include "Summary_v2.h"
#include "Window_style.h"

using window_style::face;

TFatal_error_handler::TFatal_error_handler(TProgram_control_window_of_KMA& control_window,
                                           TSummary& summary, std::function<void()> terminate)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      control_window_(control_window),
      summary_(summary),
      terminate_(std::move(terminate)) {
  setWindowTitle("Error Report");
  setFixedSize(374, 211);
  window_style::set_background(*this, window_style::grey);
  window_style::banner(this, "Label3", 23, 20);
  error_message_label =
      window_style::label(this, "error_message_label", QString(), QRect(8, 32, 360, 73),
                          window_style::font(face::baskerville, 18));
  error_message_label->setWordWrap(true);
  error_message_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QLabel* sentence = window_style::label(
      this, "Label1",
      "An error has occured.  Take the necessary action to prevent this error from reoccuring.",
      QRect(8, 120, 360, 49), window_style::font(face::ms_sans_serif, 17));
  sentence->setWordWrap(true);
  sentence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* Close_button = window_style::button(this, "Close_button", "OK", QRect(168, 180, 35, 25),
                                            window_style::font(face::arial, 13, true));
  Close_button->setDefault(true);
  Close_button->setFocus();
  // Queued, like the control window's handlers: should the clean-up throw, the exception leaves
  // through the event loop and not through the button's own event handling.
  connect(Close_button, &QPushButton::clicked, this, &TFatal_error_handler::Close_buttonClick,
          Qt::QueuedConnection);
  window_style::fit_labels_to_text(*this);
  window_style::mark_focus_from_start(*this);
  // Starts disabled and hidden; handle_exception enables and shows it.
  setEnabled(false);
  window_style::centre_on_screen(*this);
}

void TFatal_error_handler::handle_exception(const std::exception_ptr& error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const volume_not_ready&) {
    // The text for this case comes from the current step's drive and not from the exception, so
    // message stays empty.
    no_disk_ = true;
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
    no_disk_ = false;
  } catch (...) {
    message = "C or OS exception caught";
    no_disk_ = false;
  }
  // For example, a std::exception whose what() is "Disk full" shows "Disk full." and a missing
  // disk in the step-1 list shows "No disk in drive" followed by that list's root path.
  error_message_label->setText(no_disk_ ? "No disk in drive " +
                                              control_window_.drive_of_current_step() + "."
                                        : message + ".");
  control_window_.setEnabled(false);
  summary_.setEnabled(false);
  setEnabled(true);
  show();
  raise();
  activateWindow();
  // out_of_memory always reports exactly this text, so a failed allocation gives back the reserve
  // once the report is up; a second release does nothing.
  if (message == memory_reserve::out_of_memory_text) memory_reserve::release();
}

void TFatal_error_handler::closeEvent(QCloseEvent* event) {
  close_report();
  event->accept();
}

void TFatal_error_handler::Close_buttonClick() {
  close_report();
}

void TFatal_error_handler::close_report() {
  // no_disk_ holds the kind of the most recent error passed to handle_exception.
  if (no_disk_) {
    setEnabled(false);
    control_window_.setEnabled(true);
    hide();
    return;
  }
  control_window_.clean_up_after_fatal_error();
  terminate_();
}
