#!/usr/bin/env bash
# Start to the main window mapped, timed from outside as a person meets it: the program starts in
# a working folder whose Dats names DATABASE, and a poller asks the X server until the window
# "Orvanta" is mapped; the program's peak memory (VmHWM) is read at that moment. Each run is
# paired with `wc -l DATABASE`, one pass over the same text, in the same moment.
# Usage: bench/start_to_window.sh ORVANTA DATABASE [RUNS]  (DISPLAY set, a window manager running)
set -euo pipefail

program="$(realpath "$1")"
database="$(realpath "$2")"
runs="${3:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

milliseconds() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cat "$database" >/dev/null # in the page cache, as for every later run
for _ in $(seq "$runs"); do
    printf '%s\r\n' "$database" >"$work/Dats"
    start=$(milliseconds)
    (cd "$work" && CANBERRA_DRIVER=none exec "$program") &
    pid=$!
    until xdotool search --onlyvisible --name '^Orvanta$' >/dev/null 2>&1; do :; done
    mapped=$(milliseconds)
    peak=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || true
    start_count=$(milliseconds)
    wc -l "$database" >/dev/null
    counted=$(milliseconds)
    echo "$((mapped - start)) $peak $((counted - start_count))"
done >"$work/runs"

file_mib=$(($(stat -c %s "$database") / 1048576))
echo "start to the main window mapped, ms: median $(cut -d' ' -f1 "$work/runs" | median)" \
    "[$(cut -d' ' -f1 "$work/runs" | sort -n | tr '\n' ' ')]"
echo "wc -l of the file, ms:              median $(cut -d' ' -f3 "$work/runs" | median)" \
    "[$(cut -d' ' -f3 "$work/runs" | sort -n | tr '\n' ' ')]"
echo "peak memory when mapped, MiB:       median $(cut -d' ' -f2 "$work/runs" | median)" \
    "(the file: $file_mib MiB)"
