#!/usr/bin/env bash
# Side by side with primesieve (printing primes into a file) and GNU factor: building and saving
# databases on disk and in memory, refusing one too large, extending one, factorizing random
# nine-digit numbers, starting with the largest database (inside and from outside, beside wc -l),
# and editing it by hand in the list control; and every benchmark of core_bench run alone beside
# its figure in the whole suite. CORES=N runs everything on the first N cores (taskset). Installs
# primesieve-bin and hyperfine when missing. Not run by the tests.
source "$(dirname "$0")/../scripts/common.sh"

ensure_packages "${TEST_PACKAGES[@]}" primesieve-bin hyperfine coreutils openbox
build_in build
BIN="$ROOT/build"
if [ -n "${CORES:-}" ]; then
    taskset -pc "0-$((CORES - 1))" $$ >/dev/null  # every command below inherits the cores
fi
echo "== On $(nproc) cores; load now: $(cut -d' ' -f1-3 /proc/loadavg)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
RUNS="${RUNS:-3}"

# Our save is durable (flushed before it replaces the file); a plain redirection is not, so the
# reference is flushed too.
echo "== Build and save: orvanta-prv against primesieve --print into a file, flushed"
SHM="$(mktemp -d -p /dev/shm)"
trap 'rm -rf "$WORK" "$SHM"' EXIT
for folder in "$WORK" "$SHM"; do
    for bound in 100000000 999999999; do
        "$BIN/orvanta-prv" "$bound" "$WORK/reference-$bound.prv"
        hyperfine --warmup 1 --runs "$RUNS" \
            "primesieve $bound --print > $folder/primesieve-$bound.txt && sync $folder/primesieve-$bound.txt" \
            "cat $WORK/reference-$bound.prv > $folder/cat-$bound.prv && sync $folder/cat-$bound.prv" \
            "$BIN/orvanta-prv $bound $folder/orvanta-$bound.prv"
        cmp <(tr -d '\r' < "$folder/orvanta-$bound.prv") "$folder/primesieve-$bound.txt" &&
            echo "same primes, $(wc -l < "$folder/orvanta-$bound.prv") lines"
        rm -f "$folder/cat-$bound.prv" "$WORK/reference-$bound.prv"
    done
    rm -f "$folder"/primesieve-*.txt
done
rm -f "$SHM"/*
echo "== A bound whose database cannot fit is refused at once, nothing written"
hyperfine --runs "$RUNS" -i "$BIN/orvanta-prv 2147483647 $WORK/too-large.prv"
test ! -e "$WORK/too-large.prv" && echo "nothing written"

echo "== Extending the database to 10^8 up to 999,999,999 (and saving), against printing that range"
hyperfine --warmup 1 --runs "$RUNS" "primesieve 100000001 999999999 --print > $WORK/range.txt"
"$BIN/bench/core_bench" --benchmark_filter='ExtendAndSave'

echo "== New database to 999,999,999 and its save, as the window makes them, beside cat and primesieve"
hyperfine --warmup 1 --runs "$RUNS" \
    "primesieve 999999999 --print > $WORK/primesieve.txt && sync $WORK/primesieve.txt" \
    "cat $WORK/orvanta-999999999.prv > $WORK/cat.prv && sync $WORK/cat.prv"
rm -f "$WORK/primesieve.txt" "$WORK/cat.prv"
"$BIN/bench/core_bench" --benchmark_filter='BuildNewAndSave'

echo "== Factorizing 100,000 seeded random nine-digit numbers"
shuf -i 100000000-999999999 -n 100000 --random-source=<(yes 9) > "$WORK/numbers.txt"
hyperfine --warmup 1 --runs "$RUNS" "factor < $WORK/numbers.txt > /dev/null"
ORVANTA_BENCH_NUMBERS="$WORK/numbers.txt" ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" \
    "$BIN/bench/core_bench" \
    --benchmark_filter='FactorizeRandom|FullWalk|ReadList|FirstFactorizationAfterEdits'

echo "== The windows: start-up with the database to 999,999,999, the window's build and save"
ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" "$BIN/bench/gui_bench" \
    --benchmark_filter='StartWithDatabase'
hyperfine --warmup 1 --runs "$RUNS" \
    "primesieve 999999999 --print > $WORK/primesieve.txt && sync $WORK/primesieve.txt"
rm -f "$WORK/primesieve.txt"
"$BIN/bench/gui_bench" --benchmark_filter='BuildSaveHandOverFactorize'

echo "== Start to the main window mapped, from outside under Xvfb and openbox, beside wc -l"
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:71
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    openbox >/dev/null 2>&1 &
    openbox=$!
    sleep 1
    trap 'kill "$openbox" "$xvfb"; rm -rf "$WORK" "$SHM"' EXIT
fi
"$ROOT/bench/start_to_window.sh" "$BIN/orvanta" "$WORK/orvanta-999999999.prv" "$((RUNS + 4))"

echo "== The first Enter after start with the database to 999,999,999, from outside over AT-SPI"
harness="${ORVANTA_ATSPI_HARNESS:-$ROOT/../shared/tools/atspi}"
if [ -f "$harness/harness.py" ]; then
    ORVANTA_ATSPI_HARNESS="$harness" /usr/bin/python3 "$ROOT/bench/first_enter.py" \
        "$BIN/orvanta" "$WORK/orvanta-999999999.prv" "$((RUNS + 2))"
else
    echo "skipped: no accessibility harness at $harness (ORVANTA_ATSPI_HARNESS)"
fi
echo "-- the list's recognition alone, beside wc -l of the file"
hyperfine --warmup 1 --runs "$RUNS" "wc -l $WORK/orvanta-999999999.prv"
ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" "$BIN/bench/core_bench" \
    --benchmark_filter='ReadList/loaded' --benchmark_repetitions="$RUNS"

echo "== Hand editing: the list control with the database to 999,999,999, and beside a plain text edit"
ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" "$BIN/bench/list_edit_bench" \
    --benchmark_filter='HandEdit'
"$BIN/bench/list_edit_bench" --benchmark_filter='Switch|Keystroke'

echo "== Every benchmark of core_bench alone beside its figure in the whole suite"
ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" python3 "$ROOT/bench/alone_like_suite.py" \
    "$BIN/bench/core_bench"
