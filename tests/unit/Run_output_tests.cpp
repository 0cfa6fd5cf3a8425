// What a run leaves through its output store (kept in memory here): every output only when it is
// complete, and after any failure nothing an earlier run left under the name of an output this
// run did not write; the fatal errors carry the file and the reason.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Memory_output_store.h"
#include "system/Instruction_library.h"
#include "test_support.h"

namespace {

using memory_outputs::memory_output_store;
using test_support::line;

// A source in a directory of its own, assembled with its outputs going to "out" in the store,
// which holds a stale file under each name the run may write.
struct output_run {
  explicit output_run(const std::string& source, run_options options = {},
                      const std::string& name = "P.asm")
      : name(name) {
    test_support::write_file(directory.file(name), source);
    for (const std::string& file : stale_names()) store.files[file] = "stale";
    store.files["out/other.bin"] = "not an output of this run";
    run.emplace(instruction_table::shared_directory(), summary, sources, store);
    try {
      run->assemble(name, directory.path(), "out", options);
    } catch (const fatal_error& e) {
      run->clean_up_after_fatal_error();
      fatal.emplace(e);
    }
  }
  static std::vector<std::string> stale_names() {
    return {"out/P.obj", "out/P.lst", "out/P.bin", "out/P.sym"};
  }
  // The files of the names given that are in the store and hold no stale bytes.
  std::vector<std::string> fresh() const {
    std::vector<std::string> found;
    for (const auto& [path, bytes] : store.files)
      if (bytes != "stale" && path != "out/other.bin") found.push_back(path);
    return found;
  }
  bool stale_left() const {
    for (const auto& [path, bytes] : store.files)
      if (bytes == "stale") return true;
    return false;
  }

  std::string name;
  test_support::temporary_directory directory;
  test_support::recording_summary summary;
  linux_source_access sources;
  memory_output_store store;
  std::optional<assembly_run> run;
  std::optional<fatal_error> fatal;
};

run_options emitting(const std::string& entry_label = {}) {
  run_options options;
  options.output.requests = {{"bin", "out/P.bin"}, {"sym", "out/P.sym"}};
  options.output.entry_label = entry_label;
  return options;
}

// Whatever the failure, the names of the outputs this run did not write hold nothing from an
// earlier run; what it did write is complete and stays; files of other names are not touched.
TEST(RunOutputs, NoStaleOutputIsLeftAfterAnyFailure) {
  const struct {
    const char* what;
    std::string source;
    std::string entry_label;
    unsigned fatal;  // 0: the run completes
    std::vector<std::string> fresh;
  } cases[] = {
      {"a run without errors",
       line("START", "NOP"),
       "",
       0,
       {"out/P.bin", "out/P.lst", "out/P.obj", "out/P.sym"}},
      {"assembly errors", line("", "JP", "NOWHERE"), "", 0, {"out/P.lst"}},
      {"a lone carriage return", line("", "NOP") + "\rX\r\n", "", 29, {}},
      {"an entry label not defined", line("START", "NOP"), "MISSING", 0, {}},
  };
  for (const auto& c : cases) {
    const output_run run(c.source, emitting(c.entry_label));
    if (c.fatal != 0) {
      ASSERT_TRUE(run.fatal) << c.what;
      EXPECT_EQ(run.fatal->code(), c.fatal) << c.what;
    }
    EXPECT_EQ(run.fresh(), c.fresh) << c.what;
    EXPECT_FALSE(run.stale_left()) << c.what;
    EXPECT_EQ(run.store.files.at("out/other.bin"), "not an output of this run") << c.what;
  }
  // The entry label is a usage error: nothing is created at all.
  EXPECT_EQ(output_run(line("START", "NOP"), emitting("MISSING")).store.created, 0);
}

TEST(RunOutputs, SourceThatCannotBeOpenedLeavesNoStaleOutputEither) {
  test_support::temporary_directory directory;
  test_support::recording_summary summary;
  memory_output_store store;
  store.files["out/MISSING.obj"] = store.files["out/MISSING.lst"] = "stale";
  store.files["out/P.obj"] = "another source's";
  linux_source_access sources;
  assembly_run run(instruction_table::shared_directory(), summary, sources, store);
  try {
    run.assemble("MISSING.asm", directory.path(), "out");
    FAIL() << "no fatal error";
  } catch (const fatal_error& e) {
    run.clean_up_after_fatal_error();
    EXPECT_EQ(e.code(), 26u);
    EXPECT_EQ(e.path(), directory.file("MISSING.asm"));
    EXPECT_EQ(e.reason(), "No such file or directory");
  }
  EXPECT_EQ(store.files, (std::map<std::string, std::string>{{"out/P.obj", "another source's"}}));
}

// The object file is complete when the listing fails: it stays, and the formats the run never
// came to write leave no stale file.
TEST(RunOutputs, ListingThatCannotBeWrittenKeepsTheCompleteObjectFile) {
  memory_output_store store;
  store.failing.insert("out/P.lst");
  test_support::temporary_directory directory;
  test_support::write_file(directory.file("P.asm"), line("", "NOP"));
  store.files["out/P.bin"] = "stale";
  test_support::recording_summary summary;
  linux_source_access sources;
  assembly_run run(instruction_table::shared_directory(), summary, sources, store);
  try {
    run.assemble("P.asm", directory.path(), "out", emitting());
    FAIL() << "no fatal error";
  } catch (const fatal_error& e) {
    run.clean_up_after_fatal_error();
    EXPECT_EQ(e.code(), 35u);
    EXPECT_EQ(e.path(), "out/P.lst");
    EXPECT_EQ(e.reason(), "failed for the test");
  }
  EXPECT_EQ(
      store.files,
      (std::map<std::string, std::string>{{"out/P.obj", ":0100000000FF\r\n:00000001FF\r\n"}}));
}

TEST(RunOutputs, ObjectFileThatCannotBeCreatedNamesTheFileAndReason) {
  memory_output_store store;
  store.refused.insert("out/P.obj");
  test_support::temporary_directory directory;
  test_support::write_file(directory.file("P.asm"), line("", "NOP"));
  test_support::recording_summary summary;
  linux_source_access sources;
  assembly_run run(instruction_table::shared_directory(), summary, sources, store);
  try {
    run.assemble("P.asm", directory.path(), "out");
    FAIL() << "no fatal error";
  } catch (const fatal_error& e) {
    run.clean_up_after_fatal_error();
    EXPECT_EQ(e.code(), 25u);
    EXPECT_STREQ(e.what(), "25 The object file could not be created");  // the catalogue text
    EXPECT_EQ(e.path(), "out/P.obj");
    EXPECT_EQ(e.reason(), "refused by the test");
  }
  EXPECT_TRUE(store.files.empty());
}

// A format whose file would be the source stops the run before anything is created.
TEST(RunOutputs, FormatOverTheSourceIsRefusedBeforeAnythingIsCreated) {
  test_support::temporary_directory directory;
  const std::string source = directory.file("P.asm");
  test_support::write_file(source, line("", "NOP"));
  run_options options;
  options.output.requests = {{"bin", source}};
  memory_output_store store;
  test_support::recording_summary summary;
  linux_source_access sources;
  assembly_run run(instruction_table::shared_directory(), summary, sources, store);
  try {
    run.assemble("P.asm", directory.path(), "out", options);
    FAIL() << "no fatal error";
  } catch (const fatal_error& e) {
    run.clean_up_after_fatal_error();
    EXPECT_STREQ(e.what(), "--emit bin would overwrite the source");
    EXPECT_EQ(e.path(), source);
  }
  EXPECT_EQ(store.created, 0);
  EXPECT_EQ(test_support::read_file(source), line("", "NOP"));
}

// The AMSDOS name comes from the file written (for a disk image, the image's name), whatever
// the source is called; a format that cannot be written is refused and leaves nothing.
TEST(RunOutputs, AmsdosNameComesFromTheFileWritten) {
  run_options options;
  options.output.requests = {{"amsdos", "out/game.bin"}, {"amsdos", "out/not.valid.bin"}};
  output_run run(line("", "ORG", "#4000") + line("", "RET"), options, "averyverylongname.asm");
  ASSERT_FALSE(run.fatal);
  const std::string& file = run.store.files.at("out/game.bin");
  EXPECT_EQ(file.substr(1, 11), "GAME    BIN");
  EXPECT_FALSE(run.store.has("out/not.valid.bin"));
  ASSERT_EQ(run.run->output_refusals().size(), 1u);
  EXPECT_EQ(run.run->output_refusals()[0].rfind("amsdos: NOT.VALID.BIN cannot be", 0), 0u);
}

TEST(RunOutputs, WarningsOfTheFormatsWrittenAreKept) {
  run_options options;
  options.output.requests = {{"com", "out/P.com"}, {"bload", "out/P.bin"}};
  const output_run run(line("", "ORG", "#4000") + line("", "RET"), options);
  ASSERT_FALSE(run.fatal);
  EXPECT_TRUE(run.store.has("out/P.com"));
  EXPECT_TRUE(run.store.has("out/P.bin"));
  ASSERT_EQ(run.run->output_warnings().size(), 2u);
  EXPECT_EQ(run.run->output_warnings()[0].rfind("com: the program's lowest address is #4000", 0),
            0u);
  EXPECT_EQ(run.run->output_warnings()[1].rfind("bload: the program places bytes from #4000", 0),
            0u);
}

}  // namespace
