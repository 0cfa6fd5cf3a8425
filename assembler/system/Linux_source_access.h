// Reading sources on Linux: a whole regular file into memory of the run's own.
#pragma once

#include "source/Source_text.h"

class linux_source_access : public source_access {
 public:
  // Fails when the file cannot be opened, is not a regular file (a FIFO would block) or cannot
  // be read. A file whose size the system does not report (as in /proc) is read to its end all
  // the same.
  source_read read(const std::string& path) override;
  // The file's device and inode (stat follows links).
  std::optional<file_identity> identify(const std::string& path) override;
};
