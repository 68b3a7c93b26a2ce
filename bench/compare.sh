#!/usr/bin/env bash
# Side by side with primesieve (printing primes into a file) and GNU factor: building and saving
# databases, extending one, factorizing random nine-digit numbers, starting with the largest
# database, and editing it by hand in the list control. Installs primesieve-bin and hyperfine when
# missing. Not run by the tests.
source "$(dirname "$0")/../scripts/common.sh"

ensure_packages "${TEST_PACKAGES[@]}" primesieve-bin hyperfine coreutils
build_in build
BIN="$ROOT/build"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
RUNS="${RUNS:-3}"

echo "== Build and save: orvanta-prv against primesieve --print into a file"
for bound in 100000000 999999999; do
    hyperfine --warmup 1 --runs "$RUNS" \
        "primesieve $bound --print > $WORK/primesieve-$bound.txt" \
        "$BIN/orvanta-prv $bound $WORK/orvanta-$bound.prv"
    cmp <(tr -d '\r' < "$WORK/orvanta-$bound.prv") "$WORK/primesieve-$bound.txt" &&
        echo "same primes, $(wc -l < "$WORK/orvanta-$bound.prv") lines"
done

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
"$BIN/bench/gui_bench" --benchmark_filter='BuildSaveHandOverFactorize'

echo "== Hand editing: the list control with the database to 999,999,999, and beside a plain text edit"
ORVANTA_BENCH_DATABASE="$WORK/orvanta-999999999.prv" "$BIN/bench/list_edit_bench" \
    --benchmark_filter='HandEdit'
"$BIN/bench/list_edit_bench" --benchmark_filter='Switch|Keystroke'
