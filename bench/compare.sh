#!/usr/bin/env bash
# What a person waits for, side by side with the field's tools in the same interleaved runs
# (bench/compare_table.py): the first Enter after start from outside, the list's recognition
# beside wc -l, random nine-digit numbers beside GNU factor, orvanta-prv and the window's build
# and save beside cat && sync and primesieve, the paste beside xclip -o; one table at the end
# with every target and whether it is met. RUNS=N runs of each command (default 5), CORES=N runs
# everything on the first N cores (taskset, this script and everything it starts).
# EXTRAS=1 adds the raw benchmarks of building, refusing and extending databases and of hand
# editing, and every benchmark of core_bench run alone beside its figure in the whole suite.
# Installs what is missing and builds what it needs. Not run by the tests.
source "$(dirname "$0")/../scripts/common.sh"

ensure_packages "${LINUX_TEST_PACKAGES[@]}" primesieve-bin hyperfine coreutils util-linux python3 \
    at-spi2-core dbus-daemon python3-gi gir1.2-atspi-2.0
build_in build
BIN="$ROOT/build"
if [ -n "${CORES:-}" ]; then
    taskset -pc "0-$((CORES - 1))" $$ >/dev/null # every command below inherits the cores
fi
echo "== On $(nproc) cores of $(nproc --all); load now: $(cut -d' ' -f1-3 /proc/loadavg)"
WORK="$(mktemp -d)"
SHM="$(mktemp -d -p /dev/shm)"
trap 'rm -rf "$WORK" "$SHM"' EXIT
RUNS="${RUNS:-5}"
export RUNS

if [ -n "${EXTRAS:-}" ]; then
    "$BIN/orvanta-prv" 999999999 "$WORK/orvanta-999999999.prv"
    echo "== A bound whose database cannot fit is refused at once, nothing written"
    hyperfine --runs "$RUNS" -i "$BIN/orvanta-prv 2147483647 $WORK/too-large.prv"
    test ! -e "$WORK/too-large.prv" && echo "nothing written"
    echo "== Extending the database to 10^8 up to 999,999,999 (and saving), against printing that range"
    hyperfine --warmup 1 --runs "$RUNS" "primesieve 100000001 999999999 --print > $WORK/range.txt"
    rm -f "$WORK/range.txt"
    "$BIN/bench/core_bench" --benchmark_filter='ExtendAndSave|BuildNewAndSave'
    echo "== Hand editing: the list control with the database to 999,999,999, and beside a plain text edit"
    ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" QT_QPA_PLATFORM=offscreen \
        "$BIN/bench/list_edit_bench" --benchmark_filter='HandEdit'
    QT_QPA_PLATFORM=offscreen "$BIN/bench/list_edit_bench" --benchmark_filter='Switch|Keystroke'
    echo "== Every benchmark of core_bench alone beside its figure in the whole suite"
    ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" python3 "$ROOT/bench/alone_like_suite.py" \
        "$BIN/bench/core_bench" || true
    rm -f "$WORK/orvanta-999999999.prv"
fi

/usr/bin/python3 "$ROOT/bench/compare_table.py" "$BIN" "$WORK" "$SHM"
