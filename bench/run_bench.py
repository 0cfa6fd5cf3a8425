#!/usr/bin/env python3
"""Brismore against the assemblers people use: pasmo and z80asm (Debian's).

    run_bench.py --build build [--work build/bench] [--quick] [--no-profile] [--no-stages]

1. Generates the workloads into the work directory (kept while the generator is unchanged).
2. Assembles each workload once with every assembler, under GNU time for the peak resident
   memory, and checks that the bytes agree; this run is also the warm-up.
3. Times the commands of a workload in rounds, each command once per round in turn
   (A B C A B C ...): the floor `cat FILE > /dev/null`, Brismore, pasmo and z80asm. The wall
   time of every run is kept; the table shows the median.
4. Runs the stage benchmarks (Google Benchmark) and a callgrind profile of the typical run.
5. Writes results.json into the work directory, and RESULTS.md and results.png into bench/
   through report.py.
"""

from __future__ import annotations

import argparse
import datetime
import hashlib
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import check_bytes  # noqa: E402
import workloads  # noqa: E402

# Rounds after the warm-up, and how long a peer may take before it is stopped.
PLAN = {
    "small": dict(rounds=15, timeout=60),
    "typical": dict(rounds=7, timeout=120),
    "equ_chains": dict(rounds=7, timeout=120),
    "equ_chains_1": dict(rounds=7, timeout=120, brismore_only=True),
    "huge": dict(rounds=3, timeout=60),
    "equ_circle_base": dict(rounds=7, timeout=120, brismore_only=True),
    "equ_circle": dict(rounds=7, timeout=120, brismore_only=True),
}
ROUND_BUDGET = 60.0  # seconds of timed runs for the slowest command of a workload
GNU_TIME = "/usr/bin/time"
TEMPORARY = "/tmp"
QUICK_PLAN = {name: dict(plan, rounds=2, timeout=30) for name, plan in PLAN.items()}


def log(text: str) -> None:
    print(text, flush=True)


# ---------------------------------------------------------------------------------------------
# Workloads

def generator_stamp(scale: float) -> str:
    digest = hashlib.sha256()
    for name in ("workloads.py",):
        with open(os.path.join(HERE, name), "rb") as f:
            digest.update(f.read())
    digest.update(repr(scale).encode())
    return digest.hexdigest()


def prepare_workloads(work: str, scale: float) -> dict:
    """Generates the workloads unless the files of the same generator are there already."""
    os.makedirs(work, exist_ok=True)
    stamp_path = os.path.join(work, "workloads.json")
    stamp = generator_stamp(scale)
    if os.path.exists(stamp_path):
        with open(stamp_path) as f:
            known = json.load(f)
        if known.get("stamp") == stamp and all(
                os.path.exists(w["source"]) and os.path.exists(w["peer_source"]) for w in known["workloads"].values()):
            log(f"workloads: up to date in {work}")
            return known["workloads"]
    found = {}
    for workload in workloads.standard_workloads(scale):
        started = time.perf_counter()
        ours, theirs = workloads.write_workload(workload, work)
        found[workload.name] = dict(source=ours, peer_source=theirs, lines=workload.line_count,
                                    bytes=os.path.getsize(ours), peer_bytes=os.path.getsize(theirs),
                                    sweeps=workload.sweeps, note=workload.note)
        log(f"workloads: {workload.name}: {workload.line_count} lines, "
            f"{os.path.getsize(ours) / 1e6:.1f} MB ({time.perf_counter() - started:.1f} s)")
    with open(stamp_path, "w") as f:
        json.dump(dict(stamp=stamp, workloads=found), f, indent=1)
    return found


# ---------------------------------------------------------------------------------------------
# Running and measuring one command

class Measurement:
    def __init__(self, seconds: float, max_rss_kib: int | None, status: int, timed_out: bool, stderr: str):
        self.seconds = seconds
        self.max_rss_kib = max_rss_kib
        self.status = status
        self.timed_out = timed_out
        self.stderr = stderr


def run_measured(argv: list[str], timeout: float | None, memory: bool = False, keep_stderr: bool = False) -> Measurement:
    """Runs argv with stdout to /dev/null; the wall time runs from just before the spawn to the
    reaping. With `memory`, the command runs under GNU time, whose %M is the peak resident
    memory of the command alone (a child of this interpreter would count the interpreter's
    pages from before its exec)."""
    rss_file = None
    if memory:
        rss_file = os.path.join(TEMPORARY, f"rss.{os.getpid()}")
        argv = [GNU_TIME, "-f", "%M", "-o", rss_file, *argv]
    stderr = subprocess.PIPE if keep_stderr else subprocess.DEVNULL
    started = time.perf_counter()
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                             start_new_session=True)
    timed_out = threading.Event()

    def stop():
        timed_out.set()
        os.killpg(child.pid, 9)

    timer = threading.Timer(timeout, stop) if timeout else None
    if timer:
        timer.start()
    err = ""
    if keep_stderr:
        err = child.stderr.read().decode(errors="replace")
        child.stderr.close()
    _, status, _ = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - started
    if timer:
        timer.cancel()
    child.returncode = os.waitstatus_to_exitcode(status)
    rss = None
    if rss_file:
        try:
            with open(rss_file) as f:
                rss = int(f.read().strip().splitlines()[-1])
        except (OSError, ValueError, IndexError):
            pass
    return Measurement(seconds, rss, child.returncode, timed_out.is_set(), err)


def commands_for(name: str, w: dict, tools: dict, out: str, brismore_only: bool) -> dict[str, list[str]]:
    commands = {"floor": ["cat", w["source"]]}
    commands["brismore"] = [tools["brismore"], "-q", "-o", os.path.join(out, "brismore"), w["source"]]
    if not brismore_only:
        if tools.get("pasmo"):
            commands["pasmo"] = [tools["pasmo"], "--bin", w["peer_source"], os.path.join(out, "pasmo", name + ".bin")]
        if tools.get("z80asm"):
            commands["z80asm"] = [tools["z80asm"], "-o", os.path.join(out, "z80asm", name + ".bin"), w["peer_source"]]
    for sub in ("brismore", "pasmo", "z80asm"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    return commands


def time_workload(name: str, w: dict, tools: dict, work: str, plan: dict) -> dict:
    out = os.path.join(work, "out")
    commands = commands_for(name, w, tools, out, plan.get("brismore_only", False))
    runs: dict[str, list[Measurement]] = {k: [] for k in commands}
    stopped: dict[str, float] = {}
    peak: dict[str, int | None] = {}
    warm: dict[str, float] = {}
    # Warm-up, which also produces the files for the byte check.
    for stale in (os.path.join(out, "brismore", name + ".obj"), os.path.join(out, "pasmo", name + ".bin"),
                  os.path.join(out, "z80asm", name + ".bin")):
        if os.path.exists(stale):
            os.remove(stale)
    for key, argv in commands.items():
        m = run_measured(argv, plan["timeout"] if key not in ("floor", "brismore") else None, memory=True,
                         keep_stderr=True)
        peak[key] = m.max_rss_kib
        warm[key] = m.seconds
        if m.timed_out:
            stopped[key] = plan["timeout"]
            log(f"  {name}: {key} stopped after {plan['timeout']} s")
        elif m.status != 0:
            log(f"  {name}: {key} exit status {m.status}: {m.stderr.strip()[:400]}")
    check = {}
    obj = os.path.join(out, "brismore", name + ".obj")
    if os.path.exists(obj):
        z = os.path.join(out, "z80asm", name + ".bin")
        p = os.path.join(out, "pasmo", name + ".bin")
        check = check_bytes.compare(obj, z if "z80asm" in commands and "z80asm" not in stopped and os.path.exists(z) else None,
                                    p if "pasmo" in commands and "pasmo" not in stopped and os.path.exists(p) else None)
    else:
        check = {"brismore": "no object file"}
    if check:
        log(f"  {name}: bytes: " + "; ".join(f"{k}: {v}" for k, v in check.items()))
    active = [k for k in commands if k not in stopped]
    # Fewer rounds when the slowest command is slow: about a minute of runs for it.
    slowest = max((warm[k] for k in active), default=0.0)
    rounds = plan["rounds"] if slowest <= 0 else min(plan["rounds"], max(3, int(ROUND_BUDGET / slowest)))
    for r in range(rounds):
        for key in active:
            runs[key].append(run_measured(commands[key], plan["timeout"] if key not in ("floor", "brismore") else None))
        log(f"  {name}: round {r + 1}/{rounds}: " + ", ".join(
            f"{k} {runs[k][-1].seconds * 1000:.0f} ms" for k in active))
    result = {"lines": w["lines"], "bytes": w["bytes"], "sweeps": w.get("sweeps"), "rounds": rounds,
              "note": "" if plan.get("brismore_only") else w.get("note", ""),
              "check": check, "tools": {}}
    for key in commands:
        if key in stopped:
            result["tools"][key] = dict(stopped_after=stopped[key])
            continue
        times = [m.seconds for m in runs[key]]
        result["tools"][key] = dict(
            median=statistics.median(times), min=min(times), max=max(times), runs=times,
            max_rss_kib=peak.get(key),
            failed=sum(1 for m in runs[key] if m.status != 0))
    return result


# ---------------------------------------------------------------------------------------------
# Stage benchmarks and the profile

def run_stage_benchmarks(gbench: str, work: str, quick: bool) -> list[dict]:
    if not gbench or not os.path.exists(gbench):
        log("stages: brismore_bench not built, skipped")
        return []
    out = os.path.join(work, "stages.json")
    argv = [gbench, f"--workloads={work}", "--benchmark_out=" + out, "--benchmark_out_format=json",
            "--benchmark_filter=^(load_directory|(reader|pass_1|pass_2|sweep|run)/(small|typical|equ_chains)|parse_line/|encode_line/)",
            f"--benchmark_min_time={0.05 if quick else 0.3}", "--benchmark_repetitions=1"]
    log("stages: " + " ".join(argv[1:]))
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        data = json.load(f)
    return [dict(name=b["name"], real_ms=b["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]],
                 cpu_ms=b["cpu_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]],
                 lines=b.get("lines"), items_per_second=b.get("items_per_second"))
            for b in data["benchmarks"]]


# The functions whose inclusive cost is a stage of the run (or a part of one).
STAGE_FUNCTIONS = ("load_instruction_set", "open_source", "run_pass_1", "line_table::cursor::next",
                   "line_parser::parse", "line_records::append", "label_table::define_label",
                   "run_pass_2", "run_pass_3", "run_pass_4", "line_encoder::encode",
                   "consume_final_pass_line", "listing_lines::write_entry", "object_file_writer::place_bytes",
                   "program_outputs::final_pass_line", "write_label_section")


def callgrind(brismore: str, source: str, work: str, tag: str) -> dict | None:
    if not shutil.which("valgrind") or not shutil.which("callgrind_annotate"):
        log("profile: valgrind not found, skipped")
        return None
    out_dir = os.path.join(work, "profile")
    os.makedirs(out_dir, exist_ok=True)
    data = os.path.join(out_dir, f"callgrind.{tag}.out")
    outputs = os.path.join(out_dir, "out")
    os.makedirs(outputs, exist_ok=True)
    log(f"profile: callgrind on {os.path.basename(source)}")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={data}", brismore, "-q", "-o", outputs, source],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def annotate(inclusive: bool) -> list[tuple[int, str]]:
        text = subprocess.run(["callgrind_annotate", f"--inclusive={'yes' if inclusive else 'no'}", "--threshold=100", data],
                              check=True, capture_output=True, text=True).stdout
        rows = []
        for line in text.splitlines():
            m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$", line)
            if m and "PROGRAM TOTALS" not in m.group(2):
                rows.append((int(m.group(1).replace(",", "")), simplify_symbol(m.group(2))))
        return rows

    total_text = subprocess.run(["callgrind_annotate", "--threshold=100", data], check=True, capture_output=True, text=True).stdout
    total = int(re.search(r"([\d,]+) \(100.0%\)\s+PROGRAM TOTALS", total_text).group(1).replace(",", ""))
    self_rows = annotate(False)
    inclusive_rows = annotate(True)
    passes = {}
    for ir, name in inclusive_rows:
        for p in STAGE_FUNCTIONS:
            if name.endswith("::" + p) or name == p:
                passes.setdefault(p, ir)
    return dict(total=total, self=self_rows[:25], passes=passes, file=data)


def simplify_symbol(text: str) -> str:
    """'???:ns::f(args) [/path/bin]' or 'file.S:sym [lib]' -> 'ns::f' (library name kept for libc)."""
    text = text.strip()
    lib = ""
    m = re.search(r"\[(.*?)\]\s*$", text)
    if m:
        lib = os.path.basename(m.group(1))
        text = text[:m.start()].strip()
    if ":" in text and not text.startswith("???") and text.split(":", 1)[0].endswith((".S", ".c", ".h", ".cpp")):
        text = text.split(":", 1)[1]
    if text.startswith("???:"):
        text = text[4:]
    # Drop the argument list, keeping template brackets and operator names readable.
    depth = 0
    for i, c in enumerate(text):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0 and not text[:i].endswith("operator"):
            text = text[:i]
            break
    if lib and not lib.startswith("brismore"):
        text += f" [{lib}]"
    return text


# ---------------------------------------------------------------------------------------------
# Machine

def machine(revision: str | None = None) -> dict:
    model = platform.processor() or ""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass

    def version(package: str) -> str:
        r = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else "?"

    return dict(nproc=os.cpu_count(), cpu=model, kernel=platform.release(),
                date=datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
                load_average=os.getloadavg(), pasmo=version("pasmo"), z80asm=version("z80asm"),
                commit=revision or source_revision())


def source_revision() -> str:
    """The commit the assembler was built from, marked when its sources had changes on top."""
    top = os.path.dirname(HERE)
    commit = subprocess.run(["git", "-C", top, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    if commit.returncode != 0:
        return "?"
    changed = subprocess.run(["git", "-C", top, "status", "--porcelain", "--", "assembler", "common",
                              "instruction_library", "cli", "CMakeLists.txt"], capture_output=True, text=True)
    return commit.stdout.strip() + (" with uncommitted changes" if changed.stdout.strip() else "")


# ---------------------------------------------------------------------------------------------

def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="build directory holding bin/brismore")
    parser.add_argument("--work", help="where workloads and outputs go (default BUILD/bench)")
    parser.add_argument("--results", default=HERE, help="where RESULTS.md and results.png go")
    parser.add_argument("--scale", type=float, default=1.0, help="line counts times this")
    parser.add_argument("--quick", action="store_true", help="two rounds, short stage runs")
    parser.add_argument("--only", help="comma-separated workloads to time")
    parser.add_argument("--no-profile", action="store_true")
    parser.add_argument("--revision", help="what to call the measured build (default: git commit of the tree)")
    parser.add_argument("--no-stages", action="store_true")
    args = parser.parse_args()

    work = os.path.abspath(args.work or os.path.join(args.build, "bench"))
    global TEMPORARY
    TEMPORARY = work
    if not os.path.exists(GNU_TIME):
        log(f"run_bench: {GNU_TIME} (Debian package time) is needed for the peak memory")
        return 2
    tools = dict(brismore=os.path.abspath(os.path.join(args.build, "bin", "brismore")),
                 pasmo=shutil.which("pasmo"), z80asm=shutil.which("z80asm"))
    if not os.path.exists(tools["brismore"]):
        log(f"run_bench: {tools['brismore']} not found; build first")
        return 2
    for peer in ("pasmo", "z80asm"):
        if not tools[peer]:
            log(f"run_bench: {peer} not found; it is left out")

    info = machine(args.revision)
    log(f"machine: {info['nproc']} x {info['cpu']}, load {info['load_average'][0]:.2f}, {info['date']}")
    found = prepare_workloads(work, args.scale)
    plan = QUICK_PLAN if args.quick else PLAN
    chosen = [n for n in plan if n in found and (not args.only or n in args.only.split(","))]

    results = dict(machine=info, plan=plan, workloads={})
    for name in chosen:
        log(f"timing {name} ({found[name]['lines']} lines)")
        results["workloads"][name] = time_workload(name, found[name], tools, work, plan[name])

    if not args.no_stages:
        results["stages"] = run_stage_benchmarks(os.path.join(args.build, "bin", "brismore_bench"), work, args.quick)
    if not args.no_profile:
        results["profile"] = {}
        for tag in ("typical", "equ_chains"):
            if tag in found:
                results["profile"][tag] = callgrind(tools["brismore"], found[tag]["source"], work, tag)
    results["machine"]["load_average_end"] = os.getloadavg()

    with open(os.path.join(work, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    log(f"results: {os.path.join(work, 'results.json')}")

    import report  # noqa: E402
    report.write_all(results, args.results)
    print("\n".join(["", *report.results_table(results), "", *report.targets_table(results)]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
