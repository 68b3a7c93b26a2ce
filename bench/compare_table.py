#!/usr/bin/python3
"""What a person waits for, each beside its reference in the same interleaved runs, ending in one
table: medians, their ratio, the target and whether it is met.

Usage: bench/compare_table.py BUILD WORK SHM
BUILD holds the programs and bench/; WORK is a folder on disk and SHM one in memory (tmpfs), both
empty and left to the caller to remove. RUNS (default 5) is the number of runs of each command
after one warm-up round. The runs of a row alternate between its commands, each round starting
with the next command in turn, so a change of the machine's load meets all of them alike.
Everything runs on the cores this process may use (bench/compare.sh's CORES).
"""
import json
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
BOUND = 999999999
NUMBERS = 100000
LARGEST = f"{BOUND:,}"


def load():
    with open("/proc/loadavg") as averages:
        return " ".join(averages.read().split()[:3])


def cores():
    return sorted(os.sched_getaffinity(0))


def say(text):
    print(text, flush=True)


def wall(command, env=None):
    """Seconds a shell command takes, its output dropped; a failure stops the comparison."""
    start = time.monotonic()
    subprocess.run(command, shell=True, check=True, stdout=subprocess.DEVNULL, env=env,
                   executable="/bin/bash")
    return time.monotonic() - start


def copied_and_flushed(source, copy):
    """Seconds of `cat source > copy && sync copy` into a fresh file: the reference for a write."""
    wall(f"rm -f {copy}")
    return wall(f"cat {shlex.quote(source)} > {copy} && sync {copy}")


def benchmark(program, name, env=None, prefix=""):
    """Runs the one Google Benchmark `name` (a whole name) of `program`; its JSON entry, the times
    in seconds."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = (f"{prefix}{shlex.quote(program)} --benchmark_out_format=json "
                   f"--benchmark_out={out.name} --benchmark_filter="
                   + shlex.quote("^" + re.escape(name) + "(/iterations:[0-9]+)?$"))
        run = subprocess.run(command, shell=True, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, env=env, executable="/bin/bash")
        if run.returncode != 0:
            raise RuntimeError(f"{program} {name} failed: {run.stderr}")
        report = json.load(out)
    entries = [entry for entry in report["benchmarks"]
               if entry["name"].split("/iterations:")[0] == name
               and entry.get("run_type", "iteration") == "iteration"]
    if not entries or "error_message" in entries[0]:
        raise RuntimeError(f"{program} {name}: {entries[0].get('error_message') if entries else 'no result'}")
    entry = dict(entries[0])
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
    entry["real_seconds"] = entry["real_time"] * scale
    return entry


def interleaved(runs, measures):
    """Runs every measure (name -> function giving one figure or a dict of figures) `runs` times
    after one warm-up round, alternating; the figures of each name, in the order measured."""
    names = list(measures)
    figures = {name: [] for name in names}
    for round_ in range(runs + 1):
        for k in range(len(names)):
            name = names[(round_ + k) % len(names)]
            value = measures[name]()
            if round_ > 0:
                figures[name].append(value)
    return figures


def median_of(values, key=None):
    return statistics.median(value[key] if key else value for value in values)


def shown(values):
    return " ".join(f"{value * 1000:.0f}" for value in sorted(values))


class Table:
    def __init__(self):
        self.rows = []
        self.load = load()

    def begin(self, heading):
        """Starts a row's measuring: the load beside its figures is the load as it starts."""
        self.load = load()
        say(f"== {heading}; load {self.load}")

    def add(self, what, measured, reference, ratio, target, met, cores_used):
        self.rows.append((what, measured, reference, ratio, target, met, f"{cores_used}", self.load))

    def not_measured(self, what, why):
        self.rows.append((what, f"not measured ({why})", "", "", "", "", "", load()))

    def print(self):
        header = ("what a person does", "measured (median)", "reference (median, same runs)",
                  "ratio", "target", "met", "cores", "load")
        widths = [max(len(str(row[i])) for row in self.rows + [header]) for i in range(len(header))]
        line = lambda row: "| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |"
        say(line(header))
        say("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for row in self.rows:
            say(line(row))


def verdict(ok):
    return "met" if ok else "NOT met"


def ms(seconds):
    return f"{seconds * 1000:.0f} ms"


def first_enter(table, build, database, runs):
    what = f"first Enter after start with the {LARGEST} database (from outside)"
    harness = os.environ.get("ORVANTA_ATSPI_HARNESS", os.path.join(ROOT, "..", "shared", "tools", "atspi"))
    if not os.path.isfile(os.path.join(harness, "harness.py")):
        table.not_measured(what, f"no accessibility harness at {harness}: ORVANTA_ATSPI_HARNESS")
        return
    table.begin(f"{what}, beside later Enters in the same runs")
    env = dict(os.environ, ORVANTA_ATSPI_HARNESS=harness)
    result = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "bench", "first_enter.py"),
                             os.path.join(build, "orvanta"), database, str(runs)],
                            check=True, capture_output=True, text=True, env=env)
    say(result.stdout.rstrip())
    values = dict(re.findall(r"^(\w+)=([\d.]+)$", result.stdout, re.M))
    first, later = float(values["first_ms"]), float(values["later_ms"])
    n = len(cores())
    if n >= 4:
        target, met = "≤ a later Enter + 50 ms", verdict(first - later <= 50)
    else:
        target, met = "≤ a later one + 50 ms on ≥ 4 cores", f"{first - later:+.0f} ms (no target here)"
    table.add(what, f"{first:.0f} ms", f"later Enter {later:.0f} ms", f"{first - later:+.0f} ms",
              target, met, n)


def recognition(table, build, database, runs):
    allowed = cores()
    used = allowed[:8]
    prefix = f"taskset -c {','.join(map(str, used))} "
    what = f"the list's recognition of the {LARGEST} database (ReadList/loaded)"
    table.begin(f"{what} on {len(used)} cores, beside wc -l")
    env = dict(os.environ, ORVANTA_BENCH_DATABASE=database)
    figures = interleaved(runs, {
        "read": lambda: benchmark(os.path.join(build, "bench", "core_bench"),
                                  f"ReadList/loaded_{BOUND}", env, prefix)["real_seconds"],
        "wc": lambda: wall(f"{prefix}wc -l {shlex.quote(database)}"),
    })
    say(f"recognition, ms: {shown(figures['read'])}\nwc -l, ms: {shown(figures['wc'])}")
    read, wc = median_of(figures["read"]), median_of(figures["wc"])
    if len(used) == 8:
        target, met = "≤ 150 ms on 8 cores", verdict(read <= 0.150)
    else:
        target, met = "≤ 150 ms on 8 cores", f"no target on {len(used)} cores"
    table.add(what, ms(read), f"wc -l {ms(wc)}", f"{read / wc:.2f}×", target, met, len(used))


def factorization(table, build, database, work, runs):
    numbers = os.path.join(work, "numbers.txt")
    subprocess.run(f"shuf -i 100000000-999999999 -n {NUMBERS} --random-source=<(yes 9) > {numbers}",
                   shell=True, check=True, executable="/bin/bash")
    table.begin(f"{NUMBERS:,} random nine-digit numbers factorized, beside GNU factor")
    env = dict(os.environ, ORVANTA_BENCH_NUMBERS=numbers)
    core_bench = os.path.join(build, "bench", "core_bench")
    names = {"default database": "FactorizeRandom/default_database",
             f"database to {LARGEST}": f"FactorizeRandom/database_to_{BOUND}"}
    measures = {label: (lambda name=name: benchmark(core_bench, name, env)["real_seconds"])
                for label, name in names.items()}
    measures["factor"] = lambda: wall(f"factor < {numbers} > /dev/null")
    figures = interleaved(runs, measures)
    factor = median_of(figures["factor"])
    say(f"GNU factor (its process and I/O), ms: {shown(figures['factor'])}")
    for label in names:
        ours = median_of(figures[label])
        say(f"ours over the {label}, ms: {shown(figures[label])}")
        table.add(f"{NUMBERS:,} random nine-digit numbers, {label}", ms(ours),
                  f"GNU factor {ms(factor)}", f"{ours / factor:.2f}×", "≤ 1×",
                  verdict(ours <= factor), len(cores()))


def same_primes(made, bound):
    """Whether a database file holds primesieve's primes to `bound`, each line ended by CR LF."""
    check = (f"cmp <(tr -d '\\r' < {shlex.quote(made)}) <(primesieve {bound} --print) && "
             f"test \"$(tr -cd '\\r' < {shlex.quote(made)} | wc -c)\" = \"$(wc -l < {shlex.quote(made)})\"")
    return subprocess.run(check, shell=True, executable="/bin/bash").returncode == 0


def database_program(table, build, database, folders, runs):
    prv = os.path.join(build, "orvanta-prv")
    n = len(cores())
    for place, folder in folders:
        made = os.path.join(folder, "orvanta.prv")
        copy = os.path.join(folder, "cat.prv")

        def ours():
            wall(f"rm -f {made}")
            return wall(f"{prv} {BOUND} {made}")

        def cat():
            return copied_and_flushed(database, copy)

        what = f"orvanta-prv {BOUND} {place}"
        table.begin(f"{what}, beside cat file > f && sync f")
        figures = interleaved(runs, {"ours": ours, "cat": cat})
        say(f"orvanta-prv, ms: {shown(figures['ours'])}\ncat && sync, ms: {shown(figures['cat'])}")
        same = same_primes(made, BOUND)
        say("the same primes as primesieve's, each line ended by CR LF" if same
            else "NOT the same primes as primesieve's")
        wall(f"rm -f {made} {copy}")
        mine, reference = median_of(figures["ours"]), median_of(figures["cat"])
        ratio = mine / reference
        if n >= 4:
            met = verdict(ratio <= 1.5 and same)
        else:
            met = f"no target on {n} cores" + ("" if same else "; bytes differ")
        table.add(what + ("" if same else " (BYTES DIFFER)"), ms(mine), f"cat && sync {ms(reference)}",
                  f"{ratio:.2f}×", "≤ 1.5× on ≥ 4 cores", met, n)


def window_build(table, build, database, work, runs):
    gui_bench = os.path.join(build, "bench", "gui_bench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    printed = os.path.join(work, "primesieve.txt")
    copy = os.path.join(work, "cat.prv")

    def window():
        entry = benchmark(gui_bench, f"BuildSaveHandOverFactorize/{BOUND}", env)
        return {"build": entry["build_ms"] / 1000, "save": entry["save_ms"] / 1000}

    def primesieve():
        wall(f"rm -f {printed}")
        return wall(f"primesieve {BOUND} --print > {printed} && sync {printed}")

    def cat():
        return copied_and_flushed(database, copy)

    what = f'the window\'s "Nová" {LARGEST} + "Uložit jako"'
    table.begin(f"{what}, beside primesieve --print > f && sync f and cat && sync")
    figures = interleaved(runs, {"window": window, "primesieve": primesieve, "cat": cat})
    wall(f"rm -f {printed} {copy}")
    builds = [f["build"] for f in figures["window"]]
    saves = [f["save"] for f in figures["window"]]
    both = [f["build"] + f["save"] for f in figures["window"]]
    say(f"build, ms: {shown(builds)}\nsave, ms: {shown(saves)}\nbuild + save, ms: {shown(both)}\n"
        f"primesieve --print && sync, ms: {shown(figures['primesieve'])}\n"
        f"cat && sync, ms: {shown(figures['cat'])}")
    reference = median_of(figures["primesieve"])
    mine = statistics.median(both)
    n = len(cores())
    table.add(what + ": build + save", f"{ms(mine)} ({ms(statistics.median(builds))} + {ms(statistics.median(saves))})",
              f"primesieve --print && sync {ms(reference)}", f"{mine / reference:.2f}×", "≤ 0.6×",
              verdict(mine <= 0.6 * reference), n)
    save, cat_ = statistics.median(saves), median_of(figures["cat"])
    table.add(what + ": the save", ms(save), f"cat && sync {ms(cat_)}", f"{save / cat_:.2f}×", "≤ 1.5×",
              verdict(save <= 1.5 * cat_), n)


def start_up(table, build, database, runs):
    gui_bench = os.path.join(build, "bench", "gui_bench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ORVANTA_BENCH_DATABASE=database)
    what = f"start until the main window shows, with the {LARGEST} database (StartWithDatabase)"
    table.begin(f"{what}, beside wc -l")
    figures = interleaved(runs, {
        "start": lambda: benchmark(gui_bench, "StartWithDatabase", env)["real_seconds"],
        "wc": lambda: wall(f"wc -l {shlex.quote(database)}"),
    })
    say(f"start, ms: {shown(figures['start'])}\nwc -l, ms: {shown(figures['wc'])}")
    start, wc = median_of(figures["start"]), median_of(figures["wc"])
    table.add(what, ms(start), f"wc -l {ms(wc)}", f"{start / wc:.2f}×", "(figure only)", "", len(cores()))


def paste(table, build, runs):
    what = "a 100 MB paste into the list"
    script = os.path.join(ROOT, "bench", "paste.sh")
    if not os.path.isfile(script):
        table.not_measured(what, "no bench/paste.sh")
        return
    table.begin(f"{what}, beside xclip -o of the same bytes")
    result = subprocess.run(["bash", script, os.path.join(build, "orvanta"), str(runs)],
                            check=True, capture_output=True, text=True)
    say(result.stdout.rstrip())
    values = {key: float(value) for key, value in
              re.findall(r"^(\w+)=([\d.eE+-]+)\s*$", result.stdout, re.M)}
    n = len(cores())
    mine, xclip = values["paste_seconds"], values["xclip_seconds"]
    table.add(what + ": its time", ms(mine), f"xclip -o {ms(xclip)}", f"{mine / xclip:.2f}×", "≤ 2×",
              verdict(mine <= 2 * xclip), n)
    extra, pasted = values["paste_peak_extra_bytes"], values["pasted_bytes"]
    table.add(what + ": peak memory", f"+{extra / 1e6:.0f} MB", f"pasted {pasted / 1e6:.0f} MB",
              f"{extra / pasted:.2f}×", "≤ +2× the pasted bytes", verdict(extra <= 2 * pasted), n)


def main():
    build, work, shm = sys.argv[1:4]
    runs = int(os.environ.get("RUNS", "5"))
    began = time.monotonic()
    started_load = load()
    database = os.path.join(work, f"database-{BOUND}.prv")
    subprocess.run([os.path.join(build, "orvanta-prv"), str(BOUND), database], check=True)
    with open(database, "rb") as text:  # in the page cache, as for every later run
        while text.read(1 << 24):
            pass
    table = Table()
    rows = [
        ("the first Enter", lambda: first_enter(table, build, database, runs)),
        ("the recognition", lambda: recognition(table, build, database, runs)),
        ("the factorization", lambda: factorization(table, build, database, work, runs)),
        ("orvanta-prv", lambda: database_program(table, build, database,
                                                 [("on disk", work), ("on tmpfs", shm)], runs)),
        ("the window's build and save", lambda: window_build(table, build, database, work, runs)),
        ("the paste", lambda: paste(table, build, runs)),
        ("the start-up", lambda: start_up(table, build, database, runs)),
    ]
    for what, measure in rows:
        try:
            measure()
        except (OSError, RuntimeError, subprocess.CalledProcessError, KeyError, ValueError) as fault:
            say(f"{what}: {fault}")  # the other rows are still measured
            table.not_measured(what, f"failed: {str(fault).splitlines()[0] if str(fault) else type(fault).__name__}")
    say("")
    say(f"== Side by side on {len(cores())} cores (of {os.cpu_count()}), {runs} runs each after a "
        f"warm-up, medians; load at the start {started_load}, now {load()}")
    table.print()
    say(f"(took {time.monotonic() - began:.0f} s)")


if __name__ == "__main__":
    main()
