#!/usr/bin/env python3
"""Writes RESULTS.md and results.png from the figures that run_bench.py measured.

    report.py [RESULTS_JSON [OUTPUT_DIR]]   (default: build/bench/results.json, bench/)
"""

from __future__ import annotations

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSEMBLERS = ("brismore", "pasmo", "z80asm")
PEERS = ("pasmo", "z80asm")
SHOWN = ("small", "typical", "equ_chains", "huge")
DESCRIPTIONS = {
    "small": "start-up dominates: a short program of routines and tables",
    "typical": "routines (loads, arithmetic, indexed operands, bit operations, calls and jumps to labels "
               "before and after, relative jumps), DEFB/DEFW tables, comments, EQUs; ORG sections of 16 KiB",
    "equ_chains": "as typical, plus 1,000 chains of 8 EQUs whose links refer to later and earlier lines in turn, "
                  "so Brismore runs several backward sweeps",
    "equ_chains_1": "the same lines as equ_chains with every link referring to a later line (fewer sweeps); "
                    "Brismore only, to price one sweep",
    "huge": "as typical, ten times the lines: linear growth and memory",
}


def fmt_time(seconds: float) -> str:
    if seconds < 1:
        return f"{seconds * 1000:.1f} ms" if seconds < 0.1 else f"{seconds * 1000:.0f} ms"
    return f"{seconds:.2f} s"


def fmt_rate(lines_per_second: float) -> str:
    if lines_per_second >= 1e6:
        return f"{lines_per_second / 1e6:.2f} M"
    return f"{lines_per_second / 1e3:.0f} k"


def fmt_mib(kib: int | None) -> str:
    return "" if kib is None else f"{kib / 1024:.1f} MiB"


def median(w: dict, tool: str) -> float | None:
    t = w["tools"].get(tool)
    return t.get("median") if t else None


def fastest_peer(w: dict) -> tuple[str | None, float | None]:
    best = None
    for peer in PEERS:
        m = median(w, peer)
        if m is not None and (best is None or m < best[1]):
            best = (peer, m)
    return best if best else (None, None)


def stage(results: dict, name: str, key: str = "real_ms") -> float | None:
    for s in results.get("stages", []):
        if s["name"] == name:
            return s[key]
    return None


# ---------------------------------------------------------------------------------------------

def results_table(results: dict) -> list[str]:
    rows = ["| workload | assembler | median wall | lines/s | peak memory | × fastest peer | × floor |",
            "|---|---|---:|---:|---:|---:|---:|"]
    for name in list(SHOWN) + ["equ_chains_1"]:
        w = results["workloads"].get(name)
        if not w:
            continue
        floor = median(w, "floor")
        peer_name, peer_time = fastest_peer(w)
        for tool in ASSEMBLERS + ("floor",):
            t = w["tools"].get(tool)
            if t is None:
                continue
            label = "floor (`cat`)" if tool == "floor" else tool
            if "stopped_after" in t:
                rows.append(f"| {name} | {label} | stopped after {t['stopped_after']} s | < {fmt_rate(w['lines'] / t['stopped_after'])} | | | |")
                continue
            m = t["median"]
            vs_peer = f"{m / peer_time:.3f}" if peer_time and tool == "brismore" else ""
            vs_floor = f"{m / floor:.1f}" if floor and tool != "floor" else ""
            failed = f" ({t['failed']} failed)" if t.get("failed") else ""
            rows.append(f"| {name} | {label} | {fmt_time(m)}{failed} | {fmt_rate(w['lines'] / m)} | "
                        f"{fmt_mib(t['max_rss_kib'])} | {vs_peer} | {vs_floor} |")
    return rows


def targets_table(results: dict) -> list[str]:
    ws = results["workloads"]
    rows = ["| target | measured | met |", "|---|---|---|"]

    def verdict(ok: bool | None) -> str:
        return "—" if ok is None else ("yes" if ok else "**no**")

    typical = ws.get("typical")
    if typical:
        b = median(typical, "brismore")
        pasmo = median(typical, "pasmo")
        if pasmo and b:
            rows.append(f"| typical: at most 0.07 of pasmo's time, listing written | "
                        f"{fmt_time(b)} vs pasmo {fmt_time(pasmo)}: {b / pasmo:.3f} of it | {verdict(b <= 0.07 * pasmo)} |")
        profile = (results.get("profile") or {}).get("typical")
        if profile:
            total = profile["total"]
            rows.append(f"| typical: at most 165 M instructions for the whole process (callgrind) | "
                        f"{total / 1e6:.1f} M | {verdict(total <= 165e6)} |")
    small = ws.get("small")
    if small:
        b = median(small, "brismore")
        z80asm = median(small, "z80asm")
        if z80asm and b:
            rows.append(f"| small: at most 0.9 of z80asm's time | {fmt_time(b)} vs z80asm {fmt_time(z80asm)}: "
                        f"{b / z80asm:.2f}× | {verdict(b <= 0.9 * z80asm)} |")
    huge = ws.get("huge")
    if huge and typical:
        bh, bt = median(huge, "brismore"), median(typical, "brismore")
        if bh and bt:
            rows.append(f"| huge: time at most 11× typical's ({huge['lines'] / typical['lines']:.1f}× the lines) | "
                        f"{fmt_time(bh)} / {fmt_time(bt)} = {bh / bt:.1f}× | {verdict(bh / bt <= 11)} |")
        t = huge["tools"].get("brismore", {})
        if t.get("max_rss_kib"):
            limit = 1.5 * huge["bytes"] / 1024 + 16 * 1024
            rows.append(f"| huge: peak memory at most 1.5 × source size + 16 MiB | {fmt_mib(t['max_rss_kib'])} "
                        f"(source {huge['bytes'] / 2**20:.1f} MiB, limit {limit / 1024:.1f} MiB) | "
                        f"{verdict(t['max_rss_kib'] <= limit)} |")
    circle, base = ws.get("equ_circle"), ws.get("equ_circle_base")
    if circle and base:
        bc, bb = median(circle, "brismore"), median(base, "brismore")
        if bc and bb:
            rows.append(f"| equ_circle: at most 3× the same program without its circle | "
                        f"{fmt_time(bc)} / {fmt_time(bb)} = {bc / bb:.2f}× | {verdict(bc <= 3 * bb)} |")
    sweep = sweep_cost(results)
    if sweep:
        rows.append(f"| equ_chains: each backward sweep costs no more than one forward pass | {sweep['text']} | "
                    f"{verdict(sweep['ok'])} |")
    return rows


def sweep_cost(results: dict) -> dict | None:
    """One sweep against a forward pass, from the stage benchmarks (in process, CPU time), end to
    end from the difference between equ_chains and equ_chains_1, and from callgrind's instruction
    counts. A sweep and pass 2 take about a millisecond here, where CPU times move by more than
    the difference between them; the instruction counts, which do not move, decide."""
    ws = results["workloads"]
    parts = []
    ok = None
    sweep_cpu = stage(results, "sweep/equ_chains", "cpu_ms")
    pass2_cpu = stage(results, "pass_2/equ_chains", "cpu_ms")
    pass1_cpu = stage(results, "pass_1/equ_chains", "cpu_ms")
    if sweep_cpu and pass2_cpu:
        parts.append(f"stage benchmark: one sweep {sweep_cpu:.1f} ms CPU, forward pass 2 {pass2_cpu:.1f} ms "
                     f"({sweep_cpu / pass2_cpu:.2f}×), pass 1 {pass1_cpu:.1f} ms")
        ok = sweep_cpu <= pass2_cpu
    deep, shallow = ws.get("equ_chains"), ws.get("equ_chains_1")
    if deep and shallow and deep.get("sweeps") and shallow.get("sweeps") and deep["sweeps"] > shallow["sweeps"]:
        d, s = deep["tools"].get("brismore", {}), shallow["tools"].get("brismore", {})
        if d.get("median") and s.get("median"):
            extra = deep["sweeps"] - shallow["sweeps"]
            text = (f"end to end: {deep['sweeps']} sweeps {fmt_time(d['median'])}, {shallow['sweeps']} sweeps "
                    f"{fmt_time(s['median'])}")
            if d["min"] > s["max"]:
                text += f", so about {fmt_time((d['median'] - s['median']) / extra)} a sweep"
            else:
                text += " (the difference is within the spread of the runs)"
            parts.append(text)
    profile = (results.get("profile") or {}).get("equ_chains")
    if profile and deep and deep.get("sweeps"):
        p = profile["passes"]
        if "run_pass_3" in p and "run_pass_2" in p:
            per = p["run_pass_3"] / deep["sweeps"]
            parts.append(f"callgrind: {per / 1e6:.1f} M instructions a sweep, pass 2 {p['run_pass_2'] / 1e6:.1f} M "
                         f"({per / p['run_pass_2']:.2f}×), pass 1 {p.get('run_pass_1', 0) / 1e6:.1f} M")
            ok = per <= p["run_pass_2"]
    if not parts:
        return None
    return dict(text="; ".join(parts), ok=ok)


def stages_table(results: dict) -> list[str]:
    stages = results.get("stages") or []
    if not stages:
        return []
    rows = ["| stage | workload | wall | CPU | lines/s (CPU) |", "|---|---|---:|---:|---:|"]
    single = ("parse_line/", "encode_line/")
    for s in stages:
        if s["name"].startswith(single):
            continue
        stage_name, _, workload = s["name"].partition("/")
        rate = fmt_rate(s["items_per_second"]) if s.get("items_per_second") else ""
        rows.append(f"| {stage_name} | {workload} | {s['real_ms']:.2f} ms | {s['cpu_ms']:.2f} ms | {rate} |")
    line_rows = [s for s in stages if s["name"].startswith(single)]
    if line_rows:
        by_line: dict[str, dict[str, float]] = {}
        for s in line_rows:
            p, _, sample = s["name"].partition("/")
            by_line.setdefault(sample, {})[p] = s["cpu_ms"] * 1e6
        rows += ["", "One line through the parser (as the first pass) and its record through the encoder (as the "
                 "final pass, without the outputs), CPU time per line:", "",
                 "| line | parse | encode |", "|---|---:|---:|"]
        for sample, t in by_line.items():
            rows.append(f"| {sample} | {t.get('parse_line', 0):.0f} ns | {t.get('encode_line', 0):.0f} ns |")
    return rows


def profile_section(results: dict) -> list[str]:
    profile = (results.get("profile") or {}).get("typical")
    if not profile:
        return []
    total = profile["total"]
    rows = [f"Instructions executed (callgrind, `brismore -q` on typical): {total / 1e6:.0f} M in all.", "",
            "| function (self cost) | share |", "|---|---:|"]
    for ir, name in profile["self"][:15]:
        rows.append(f"| `{name}` | {100 * ir / total:.1f}% |")
    passes = profile.get("passes") or {}
    if passes:
        rows += ["", "Each stage of the run, inclusive (callgrind on typical; the indented rows are parts of "
                 "the pass above them):", "", "| stage | instructions | share |", "|---|---:|---:|"]
        stages = [("load_instruction_set", "start-up: loading the instruction set", 0),
                  ("open_source", "reading the source", 0),
                  ("run_pass_1", "pass 1", 0),
                  ("line_table::cursor::next", "reading the lines into the line table", 1),
                  ("line_parser::parse", "parsing", 1),
                  ("line_records::append", "storing the records", 1),
                  ("label_table::define_label", "entering the labels", 1),
                  ("run_pass_2", "pass 2: resolving the EQU lines", 0),
                  ("run_pass_3", "pass 3: the backward sweeps", 0),
                  ("run_pass_4", "pass 4", 0),
                  ("line_encoder::encode", "encoding", 1),
                  ("consume_final_pass_line", "the outputs of each line", 1),
                  ("listing_lines::write_entry", "the listing entries", 2),
                  ("object_file_writer::place_bytes", "the object file's bytes", 2),
                  ("program_outputs::final_pass_line", "the program image", 2),
                  ("write_label_section", "the label section", 0)]
        for key, text, depth in stages:
            if key in passes:
                indent = "&nbsp;&nbsp;&nbsp;&nbsp;" * depth
                rows.append(f"| {indent}{text} (`{key}`) | {passes[key] / 1e6:.1f} M | {100 * passes[key] / total:.1f}% |")
    return rows


def write_markdown(results: dict, path: str, chart_name: str) -> None:
    m = results["machine"]
    plan = results.get("plan", {})
    lines = [
        "## Speed",
        "",
        f"Measured by `make bench` on {m['date']}: {m['nproc']} × {m['cpu']}, Linux {m['kernel']}; "
        f"Brismore {m['commit']}, pasmo {m['pasmo']}, z80asm {m['z80asm']} (Debian). "
        f"Load average {m['load_average'][0]:.1f} at the start, {m.get('load_average_end', [0])[0]:.1f} at the end: "
        "the machine is shared, so absolute times move from run to run; the ratios within one run are what count.",
        "",
        "Each workload is one program in Brismore's column syntax and in the syntax pasmo and z80asm share. "
        "Every command runs once as a warm-up (whose output is checked), then once per round in turn "
        "(A B C A B C ...); the table gives the median wall time of the rounds and the largest peak resident "
        "memory. Brismore writes its object file and its listing; pasmo and z80asm write a binary. "
        "The floor is `cat FILE > /dev/null` on Brismore's source.",
        "",
        "| workload | lines | source | rounds | what it is |",
        "|---|---:|---:|---:|---|",
    ]
    for name in list(SHOWN) + ["equ_chains_1"]:
        w = results["workloads"].get(name)
        if w:
            rounds = w.get("rounds", plan.get(name, {}).get("rounds", ""))
            lines.append(f"| {name} | {w['lines']:,} | {w['bytes'] / 2**20:.1f} MiB | {rounds} | {DESCRIPTIONS.get(name, '')} |")
    lines += ["", *results_table(results), "", f"![Lines per second per assembler and workload]({chart_name})", ""]
    checks = [f"- {name}: " + "; ".join(f"{k} {v}" for k, v in w["check"].items())
              for name, w in results["workloads"].items() if w.get("check")]
    if checks:
        lines += ["Bytes compared with the peers (Brismore's records in file order against z80asm's output; "
                  "the memory image they make against pasmo's):", "", *checks, ""]
    notes = [f"- {name}: {w['note']}" for name, w in results["workloads"].items() if w.get("note")]
    if any("stopped_after" in t for w in results["workloads"].values() for t in w["tools"].values()):
        notes.append("- a peer that had not finished after its time limit was stopped and left out of that workload's rounds")
    if notes:
        lines += ["Notes:", "", *dict.fromkeys(notes), ""]
    lines += ["### Targets", "", *targets_table(results), ""]
    stages = stages_table(results)
    if stages:
        lines += ["### Stages", "",
                  "`build/bin/brismore_bench` (Google Benchmark) runs one stage at a time in one process: the reader "
                  "alone, pass 1, pass 2, one backward sweep, a whole run without process start; and single lines.", "",
                  *stages, ""]
    prof = profile_section(results)
    if prof:
        lines += ["### Where the time goes", "", *prof, ""]
    # Read before the file is opened for writing, which empties it.
    kept = browser_section(path)
    with open(path, "w") as f:
        f.write("\n".join(lines) + kept)


# The page's figures, which `make web-bench` writes between these markers: kept as they are.
BROWSER_BEGIN = "<!-- web-bench:"
BROWSER_END = "<!-- /web-bench -->"


def browser_section(path: str) -> str:
    try:
        with open(path) as f:
            old = f.read()
    except OSError:
        return ""
    start, end = old.find(BROWSER_BEGIN), old.find(BROWSER_END)
    if start < 0 or end < start:
        return ""
    return "\n" + old[start:end + len(BROWSER_END)] + "\n"


def write_chart(results: dict, path: str) -> bool:
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("report: matplotlib not found, no chart", file=sys.stderr)
        return False
    names = [n for n in SHOWN if n in results["workloads"]]
    colours = {"brismore": "#1f6fb4", "pasmo": "#e08a1e", "z80asm": "#4a9c4a"}
    fig, ax = plt.subplots(figsize=(9, 4.8), dpi=110)
    width = 0.26
    for i, tool in enumerate(ASSEMBLERS):
        xs, ys, texts = [], [], []
        for j, name in enumerate(names):
            w = results["workloads"][name]
            t = w["tools"].get(tool)
            if not t:
                continue
            x = j + (i - 1) * width
            if "stopped_after" in t:
                ax.bar(x, w["lines"] / t["stopped_after"], width, color=colours[tool], alpha=0.35, hatch="//")
                ax.text(x, w["lines"] / t["stopped_after"], f"stopped\n>{t['stopped_after']:.0f} s",
                        ha="center", va="bottom", fontsize=7)
                continue
            xs.append(x)
            ys.append(w["lines"] / t["median"])
            texts.append(fmt_rate(w["lines"] / t["median"]))
        ax.bar(xs, ys, width, label=tool, color=colours[tool])
        for x, y, text in zip(xs, ys, texts):
            ax.text(x, y, text, ha="center", va="bottom", fontsize=7)
    ax.set_yscale("log")
    ax.set_xticks(range(len(names)))
    ax.set_xticklabels([f"{n}\n{results['workloads'][n]['lines']:,} lines" for n in names])
    ax.set_ylabel("source lines per second (log scale)")
    m = results["machine"]
    ax.set_title(f"Assembly speed, median wall time per run\n{m['nproc']} × {m['cpu']}, {m['date']}", fontsize=10)
    ax.legend(loc="upper right", fontsize=8)
    ax.grid(axis="y", which="both", alpha=0.25)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return True


def write_all(results: dict, directory: str) -> None:
    chart = "results.png"
    write_chart(results, os.path.join(directory, chart))
    write_markdown(results, os.path.join(directory, "RESULTS.md"), chart)
    print(f"report: {os.path.join(directory, 'RESULTS.md')}, {os.path.join(directory, chart)}")


if __name__ == "__main__":
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "bench", "results.json")
    with open(source) as f:
        data = json.load(f)
    write_all(data, sys.argv[2] if len(sys.argv) > 2 else HERE)
