#!/usr/bin/env bash
# Side by side with primesieve (printing primes into a file) and GNU factor: building and saving
# databases on disk and in memory, refusing one too large, extending one, factorizing random
# nine-digit numbers, starting with the largest database (inside and from outside, beside wc -l),
# and editing it by hand in the list control. Installs primesieve-bin and hyperfine when
# missing. Not run by the tests.
source "$(dirname "$0")/../scripts/common.sh"

ensure_packages "${TEST_PACKAGES[@]}" primesieve-bin hyperfine coreutils openbox
build_in build
BIN="$ROOT/build"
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
        hyperfine --warmup 1 --runs "$RUNS" \
            "primesieve $bound --print > $folder/primesieve-$bound.txt && sync $folder/primesieve-$bound.txt" \
            "$BIN/orvanta-prv $bound $folder/orvanta-$bound.prv"
        cmp <(tr -d '\r' < "$folder/orvanta-$bound.prv") "$folder/primesieve-$bound.txt" &&
            echo "same primes, $(wc -l < "$folder/orvanta-$bound.prv") lines"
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

echo "== Hand editing: the list control with the database to 999,999,999, and beside a plain text edit"
ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" "$BIN/bench/list_edit_bench" \
    --benchmark_filter='HandEdit'
"$BIN/bench/list_edit_bench" --benchmark_filter='Switch|Keystroke'
