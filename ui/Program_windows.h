// The three windows of the program, created in their order and wired together: the control
// window, the summary window and the error report window, which becomes the application's
// exception handler.
#pragma once

#include <functional>

#include "Brismore_application.h"
#include "Fatal_error_form_v2.h"
#include "Program_control_window_v2.h"
#include "Summary_v2.h"
#include "instructions/Instruction_table.h"
#include "system/Instruction_library.h"

class program_windows {
 public:
  // `terminate` ends the program (the application's quit, or what a test puts in its place).
  program_windows(brismore_application& application, instruction_table::library_locations libraries,
                  const std::function<void()>& terminate);
  ~program_windows();
  program_windows(const program_windows&) = delete;
  program_windows& operator=(const program_windows&) = delete;

  TProgram_control_window_of_KMA control_window;
  TSummary summary;
  TFatal_error_handler error_report;

 private:
  brismore_application& application_;
};
