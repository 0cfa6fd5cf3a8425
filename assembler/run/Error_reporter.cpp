/*
 * Each reported error raises the count shown, abandons the object file on the first, and goes to
 * listing and summary.
 */
#include "run/Error_reporter.h"

void error_reporter::report_error(line_error error, const source_location& where) {
  ++error_count_;
  summary_.show_errors(decimal_(error_count_));
  if (error_count_ == 1) object_file_.abandon();
  const std::string_view text = error_message(error);
  listing_.write_text(text);
  summary_.line_error(where, code_of(error), text.substr(0, text.size() - 1));
}
