/*
 * Counts each reported line error, abandons the object file at the first one, and writes the
 * error's text to listing and summary.
 */
#include "Error_handler.h"

#include "Error_catalogue.h"

void error_reporter::report_error(unsigned code) {
  ++error_count_;
  summary_.show_errors(decimal_(error_count_));
  if (error_count_ == 1) object_file_.abandon();
  const std::string_view text = error_message(code);
  listing_.write_text(text);
  summary_.line_error(current_line_, code, text.substr(0, text.size() - (text.empty() ? 0 : 1)));
}
