// The error reporter: counts the line errors of the final pass, shows the count, writes each
// message into the listing just before its line and removes the object file at the first one.
// Only the run reports errors, as it consumes the lines' results.
#pragma once

#include <cstdint>

#include "base/Error_catalogue.h"
#include "base/Summary_interface.h"
#include "listing/Listing_writer.h"
#include "output/Object_file_writer.h"

class error_reporter {
 public:
  error_reporter(object_file_writer& object_file, listing_writer& listing,
                 summary_interface& summary)
      : object_file_(object_file), listing_(listing), summary_(summary) {}

  // Reports an error of the source line numbered `line` (from 1).
  void report_error(line_error error, const source_location& where);
  std::uint32_t error_count() const { return error_count_; }

 private:
  object_file_writer& object_file_;
  listing_writer& listing_;
  summary_interface& summary_;
  std::uint32_t error_count_ = 0;
  decimal_text decimal_;
};
