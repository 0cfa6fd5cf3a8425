// The outputs of a run on a Linux file system. Whatever an output's path names is judged by
// lstat on that path, and nothing that is not a regular file of the run's own is ever replaced
// or removed:
// - nothing there, or a regular file: the output is written to a temporary file in the same
//   directory and renamed into place when complete, so no half-written file is ever left (a
//   regular file in a directory that takes no new file is rewritten in place instead);
// - a symbolic link is followed and stays: the file it points to gets the output, renamed into
//   place when it has one hard link and its directory takes a new file, otherwise rewritten in
//   place keeping its mode; a link to nothing makes the file it names;
// - a character or block device or a FIFO is written through, opened for writing as
//   `cat > PATH` would; a FIFO that no process reads is refused rather than waited for;
// - a directory or a socket is refused.
// A link and a special file are written only once the output is complete (the bytes wait in
// memory), so they never see a part of one.
#pragma once

#include "output/Output_store.h"

class linux_output_store : public output_store {
 public:
  std::unique_ptr<output_target> create(const std::string& path, output_problem& problem) override;
  void remove_stale(const std::string& path) override;
  bool is_same_file(const std::string& path, const std::string& other) override;
};
