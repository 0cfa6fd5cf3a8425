// Stage benchmarks of the assembler core: the reader, each pass over a whole workload, one
// backward sweep, single lines through the line assembler, loading the instruction directory
// and a whole run. The workloads are the files that bench/run_bench.py generates.
//
//   brismore_bench [--workloads=DIR] [Google Benchmark options]
//
// DIR defaults to build/bench; a workload whose file is missing is left out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Assembly_run.h"
#include "Instruction_table.h"
#include "Linux_output_store.h"
#include "Source_file.h"
#include "Summary_interface.h"
#include "Temporary_files.h"

namespace fs = std::filesystem;

namespace {

// Keeps the figures as texts, as the command-line tool does, so a run pays what it pays there.
class keeping_summary : public summary_interface {
 public:
  void show_source_lines(std::string_view text) override { last_ = text; }
  void show_instructions(std::string_view text) override { last_ = text; }
  void show_labels(std::string_view text) override { last_ = text; }
  void show_directives(std::string_view text) override { last_ = text; }
  void show_commands(std::string_view text) override { last_ = text; }
  void show_errors(std::string_view text) override { last_ = text; }
  void show_data_bytes(std::string_view text) override { last_ = text; }
  void show_object_file_produced() override {}
  void show_time(std::string_view text) override { last_ = text; }

 private:
  std::string last_;
};

const instruction_table::instruction_directory& directory() {
  return instruction_table::shared_directory();
}

// A scratch directory whose NAME.obj and NAME.lst lead to /dev/null, so that the final pass
// can run line after line without filling the disk.
struct null_outputs {
  temporary_files::temporary_directory directory;
  fs::path dir = directory.path();
  null_outputs() {
    fs::create_symlink("/dev/null", dir / "bench.obj");
    fs::create_symlink("/dev/null", dir / "bench.lst");
  }
};

// The reader of a source file, for counting its lines and timing the reader alone.
struct source_reader {
  source_file_reader reader;

  explicit source_reader(const fs::path& source) {
    reader.open_source_file(source.filename().string(), source.parent_path().string());
  }

  std::size_t count_lines() {
    reader.rewind();
    std::size_t lines = 0;
    do {
      reader.read_line();
      ++lines;
    } while (!reader.at_end_of_file());
    reader.rewind();
    return lines;
  }
};

std::size_t line_count(const fs::path& source) {
  return source_reader(source).count_lines();
}

void set_rates(benchmark::State& state, std::size_t lines, std::size_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines);
}

// Whole-file stages ------------------------------------------------------------------------

void bm_reader(benchmark::State& state, fs::path source) {
  source_reader parts(source);
  const std::size_t lines = parts.count_lines();
  for (auto _ : state) {
    parts.reader.rewind();
    do {
      benchmark::DoNotOptimize(parts.reader.read_line().data());
    } while (!parts.reader.at_end_of_file());
  }
  set_rates(state, lines, parts.reader.size());
}

// The passes are timed on an assembly_run itself, stopped after the step in question.
struct stopped_run {
  keeping_summary summary;
  linux_output_store outputs;
  assembly_run run{directory(), summary, outputs};
  explicit stopped_run(const fs::path& source) {
    run.open_source(source.filename().string(), source.parent_path().string());
  }
};

void bm_pass_1(benchmark::State& state, fs::path source) {
  for (auto _ : state) {
    state.PauseTiming();
    auto stopped = std::make_unique<stopped_run>(source);
    state.ResumeTiming();
    stopped->run.run_pass_1();
    state.PauseTiming();
    stopped.reset();
    state.ResumeTiming();
  }
  set_rates(state, line_count(source), fs::file_size(source));
}

// Pass 2 and a sweep visit only the EQU lines, so they take microseconds where the set-up (a
// pass 1) takes milliseconds: the set-up is done once and the stage repeated on its result.
void bm_pass_2(benchmark::State& state, fs::path source) {
  stopped_run stopped(source);
  stopped.run.run_pass_1();
  for (auto _ : state) stopped.run.run_pass_2();
  set_rates(state, line_count(source), fs::file_size(source));
}

// One backward sweep after pass 2, with the labels as pass 2 left them. Each is a first sweep,
// which visits every EQU line; later sweeps visit only lines whose labels changed.
void bm_sweep(benchmark::State& state, fs::path source) {
  stopped_run stopped(source);
  stopped.run.run_pass_1();
  stopped.run.run_pass_2();
  for (auto _ : state) stopped.run.run_sweep(1);
  set_rates(state, line_count(source), fs::file_size(source));
}

// A whole run in process: read, four passes, object file and listing written.
void bm_run(benchmark::State& state, fs::path source) {
  const temporary_files::temporary_directory out;
  for (auto _ : state) {
    keeping_summary summary;
    linux_output_store outputs;
    assembly_run run(directory(), summary, outputs);
    run.assemble(source.filename().string(), source.parent_path().string(), out.path());
    benchmark::DoNotOptimize(run.error_count());
  }
  set_rates(state, line_count(source), fs::file_size(source));
}

// Start-up: loading the instruction library and building the directory.
void bm_load_directory(benchmark::State& state) {
  const auto locations = instruction_table::library_locations::standard();
  for (auto _ : state) {
    auto loaded = instruction_table::load_instruction_set(locations);
    benchmark::DoNotOptimize(loaded.groups.data());
  }
}

// Single lines ----------------------------------------------------------------------------

// The labels that the sample lines use, defined by the source the single-line runs open.
constexpr std::string_view prelude =
    "K0            EQU  #69\r\n"
    "K1            EQU  K0+17\r\n"
    "P0            NOP\r\n"
    "P0L1          NOP\r\n"
    "T0            DEFB 1";

struct sample_line {
  const char* name;
  const char* text;
};

constexpr sample_line samples[] = {
    {"comment", "; Routine P12: fetch the entry"},
    {"blank", ""},
    {"label_only", "P0L1"},
    {"ld_r_r", "              LD   A,B"},
    {"ld_r_r_comment", "              LD   D,E             ; keep the flags"},
    {"ld_r_n", "              LD   B,#42"},
    {"ld_r_constant", "              LD   B,K1+6"},
    {"ld_rr_label", "              LD   HL,T0+4"},
    {"ld_a_mem", "              LD   A,(T0+3)"},
    {"ld_index_r", "              LD   (IX+5),A"},
    {"ld_index_n", "              LD   (IY-3),#12"},
    {"alu_index", "              ADD  A,(IX+1)"},
    {"bit_index", "              BIT  3,(IY+2)"},
    {"set_r", "              SET  7,C"},
    {"jp_cond_label", "              JP   NZ,P0"},
    {"call_label", "              CALL P0"},
    {"jr_label", "              JR   NZ,P0L1"},
    {"djnz_label", "              DJNZ P0L1"},
    {"ret", "              RET"},
    {"labelled_push", "P0L2          PUSH BC"},
    {"defb", "              DEFB K0"},
    {"defw_label", "              DEFW T0+4"},
    {"equ", "K2            EQU  K0+3"},
};

// One line again and again in pass 1 or the final pass, through the run's own handling of a
// line, after the passes before it have run over the prelude.
void bm_line(benchmark::State& state, std::string_view text, std::uint8_t pass,
             const fs::path& outputs) {
  stopped_run stopped(outputs / "bench.asm");
  assembly_run& run = stopped.run;
  run.run_pass_1();
  if (pass == 4) {
    run.run_pass_2();
    run.run_pass_3();
    run.create_outputs(outputs.string(), "bench.asm");
    run.run_pass_4();
  }
  // Every iteration assembles at the same address, so relative jumps stay in range. In the final
  // pass the program image then notes (and the run words) an overlap warning every time: a cost
  // a real program pays only where its bytes overlap.
  const std::uint16_t address = run.location_counter();
  for (auto _ : state) {
    run.set_location_counter(address);
    benchmark::DoNotOptimize(run.handle_line(text).byte_count);
  }
  if (run.error_count() != 0) state.SkipWithError("the line reported errors");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

std::string workloads_directory(int& argc, char** argv) {
  std::string dir = "build/bench";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--workloads=", 12) == 0)
      dir = argv[i] + 12;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = workloads_directory(argc, argv);
  null_outputs outputs;
  // The prelude beside the null outputs, for the single-line benchmarks.
  temporary_files::write_file((outputs.dir / "bench.asm").string(), prelude);

  benchmark::RegisterBenchmark("load_directory", bm_load_directory)->Unit(benchmark::kMillisecond);
  for (const char* name : {"small", "typical", "equ_chains", "equ_chains_1"}) {
    const fs::path source = dir / (std::string(name) + ".asm");
    if (!fs::exists(source)) continue;
    const std::string suffix = std::string("/") + name;
    benchmark::RegisterBenchmark(("reader" + suffix).c_str(), bm_reader, source)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pass_1" + suffix).c_str(), bm_pass_1, source)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pass_2" + suffix).c_str(), bm_pass_2, source)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("sweep" + suffix).c_str(), bm_sweep, source)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("run" + suffix).c_str(), bm_run, source)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& sample : samples) {
    // A line that defines a label would be a duplicate from its second final-pass run on.
    const bool defines_label =
        sample.text[0] != '\0' && sample.text[0] != ' ' && sample.text[0] != ';';
    for (std::uint8_t pass : {std::uint8_t{1}, std::uint8_t{4}}) {
      if (pass == 4 && defines_label) continue;
      const std::string name = "line_pass_" + std::to_string(pass) + "/" + sample.name;
      benchmark::RegisterBenchmark(
          name.c_str(), [text = std::string_view(sample.text), pass,
                         &outputs](benchmark::State& s) { bm_line(s, text, pass, outputs.dir); });
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
