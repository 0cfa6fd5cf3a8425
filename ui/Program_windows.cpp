/*
 * Creates the three windows, gives the control window the summary, and routes the application's
 * exceptions to the error report until destruction.
 */
#include "Program_windows.h"

#include "Memory_reserve.h"

program_windows::program_windows(brismore_application& application,
                                 instruction_table::library_locations libraries,
                                 const std::function<void()>& terminate)
    : control_window(std::move(libraries), terminate),
      summary(terminate),
      error_report(control_window, summary, terminate),
      application_(application) {
  control_window.set_summary_window(summary);
  memory_reserve::install();
  application_.set_exception_handler(
      [this](const std::exception_ptr& error) { error_report.handle_exception(error); });
}

program_windows::~program_windows() {
  // Cleared before the members die, so no exception reaches a destroyed error report.
  application_.set_exception_handler(nullptr);
}
