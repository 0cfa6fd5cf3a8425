// Stage benchmarks of the assembler core: reading the lines, each pass over a whole workload, one
// backward sweep, single lines through the parser and the encoder, loading the instruction
// directory and a whole run. The workloads are the files that bench/run_bench.py generates.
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

#include "Temporary_files.h"
#include "base/Summary_interface.h"
#include "encode/Line_encoder.h"
#include "instructions/Instruction_table.h"
#include "parse/Line_parser.h"
#include "parse/Line_record.h"
#include "parse/Record_reader.h"
#include "resolve/Labels.h"
#include "run/Assembly_run.h"
#include "source/Line_table.h"
#include "system/Instruction_library.h"
#include "system/Linux_output_store.h"
#include "system/Linux_source_access.h"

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

// The lines of a source file read into a line table; `read` reads them again.
struct source_lines {
  source_text text;
  explicit source_lines(const fs::path& source) : text(linux_source_access().read(source).text) {}

  std::size_t read() const {
    line_table table;
    source_text copy{std::unique_ptr<char[]>(new char[text.size]), text.size};
    std::memcpy(copy.bytes.get(), text.bytes.get(), text.size);
    table.add_file("source", std::move(copy));
    line_table::cursor cursor(table, 0);
    do cursor.next();
    while (!cursor.at_end());
    return table.size();
  }
};

std::size_t line_count(const fs::path& source) {
  return source_lines(source).read();
}

void set_rates(benchmark::State& state, std::size_t lines, std::size_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines);
}

// Whole-file stages ------------------------------------------------------------------------

// Reading the lines into the line table (the copy of the source it takes over included).
void bm_reader(benchmark::State& state, fs::path source) {
  const source_lines lines(source);
  std::size_t count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(count = lines.read());
  set_rates(state, count, lines.text.size);
}

// The passes are timed on an assembly_run itself, stopped after the step in question.
struct stopped_run {
  keeping_summary summary;
  linux_source_access sources;
  linux_output_store outputs;
  assembly_run run{directory(), summary, sources, outputs};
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
    linux_source_access sources;
    linux_output_store outputs;
    assembly_run run(directory(), summary, sources, outputs);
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

// The labels that the sample lines use, with values as a program would give them.
constexpr std::pair<std::string_view, std::uint16_t> prelude_labels[] = {
    {"K0", 0x69}, {"K1", 0x7A}, {"P0", 0x8000}, {"P0L1", 0x8001}, {"T0", 0x8002}};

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

// One line parsed again and again, as the first pass parses every line.
void bm_parse_line(benchmark::State& state, std::string_view text) {
  line_parser parser(directory());
  for (auto _ : state) benchmark::DoNotOptimize(parser.parse(text).first_pass_size);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// One line's record encoded again and again at the same address (so relative jumps stay in
// range), as the final pass encodes every line, with the labels a program would have defined.
void bm_encode_line(benchmark::State& state, std::string_view text) {
  labels_handler::label_table labels;
  for (const auto& [name, value] : prelude_labels) labels.define_label(name, value);
  line_parser parser(directory());
  line_records records(directory());
  records.lend_items(parser.line().items);
  parsed_line& parsed = parser.parse(text);
  if (!parsed.label.empty())
    parsed.header.label = labels.define_label(parsed.label, 0x8010) == labels_handler::label_added
                              ? first_pass_label::added
                              : first_pass_label::already_defined;
  const line_records::position record = records.append(parsed.header, parsed.items);
  records.take_items(parsed.items);
  const line_table lines;  // the lines' files, of which INCB's bytes come: none here
  line_encoder encoder(labels, lines);
  bool errors = false;
  for (auto _ : state) {
    std::uint16_t location_counter = 0x8010;
    line_records::reader reader(records, record);
    const line_result& result = encoder.encode(reader, text, location_counter);
    errors = errors || !result.errors.empty();
    benchmark::DoNotOptimize(result.bytes.data());
  }
  if (errors) state.SkipWithError("the line reported errors");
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
    const std::string_view text = sample.text;
    benchmark::RegisterBenchmark((std::string("parse_line/") + sample.name).c_str(),
                                 [text](benchmark::State& s) { bm_parse_line(s, text); });
    benchmark::RegisterBenchmark((std::string("encode_line/") + sample.name).c_str(),
                                 [text](benchmark::State& s) { bm_encode_line(s, text); });
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
