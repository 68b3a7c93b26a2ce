#!/usr/bin/env bash
# A large paste into the database window's list, timed from outside as a person meets it: another
# program owns the clipboard with a 100 MB file of numbers, the program starts with a 168-line
# database, "Editovat" is chosen and confirmed with real keys, and Shift+Insert pastes at the caret
# (Ctrl+V is a character, which the list's key rule drops). The end is seen from outside: a
# Shift+Left typed right after it selects a character once the paste is over, which makes the
# window take the primary selection from a program that held it, and that program exits (a paste
# of ten lines takes about 15 ms so). Each run is paired with `xclip -o` of the same bytes in the
# same moment. Peak memory is VmHWM after the paste over the resident size just before it (the
# peak is reset there).
#
# Usage: bench/paste.sh ORVANTA_BINARY [RUNS]
# Starts Xvfb and openbox where DISPLAY is unset. The last four lines are key=value medians.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"
ensure_packages xvfb xauth openbox xdotool xclip

program="$(realpath "$1")"
runs="${2:-5}"
work="$(mktemp -d)"
cleanup() {
    for pid in ${clipboard_owner:-} ${selection_owner:-} ${orvanta:-} ${openbox:-} ${xvfb:-}; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    exec 3>"$work/display" # Xvfb takes a free display and writes its number there
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    until [ -s "$work/display" ]; do sleep 0.05; done
    export DISPLAY=":$(head -n 1 "$work/display")"
    until xdotool getmouselocation >/dev/null 2>&1; do sleep 0.05; done
    openbox >/dev/null 2>&1 &
    openbox=$!
    sleep 0.5
fi

nanoseconds() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
wait_window() { # NAME: the id of the visible window of that name, once it shows
    local id=""
    for _ in $(seq 400); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)" && [ -n "$id" ] && break
        sleep 0.05
    done
    [ -n "$id" ] || { echo "no window named $1" >&2; exit 1; }
    echo "$id"
}

# Ten million nine-digit numbers with LF line ends: 100,000,000 bytes.
numbers="$work/numbers.txt"
seq 100000000 109999999 >"$numbers"
pasted=$(stat -c %s "$numbers")
# The 168 primes below 1000, as the program's databases are written.
seq 2 999 | factor | awk 'NF == 2 { printf "%s\r\n", $2 }' >"$work/primes.prv"

# Sets took (nanoseconds from Shift+Insert to the end) and peak (bytes over the resident size
# before the paste).
one_paste() {
    printf '%s\r\n' "$work/primes.prv" >"$work/Dats"
    (cd "$work" && CANBERRA_DRIVER=none QT_QPA_PLATFORM=xcb exec "$program") &
    orvanta=$!
    local main database
    main="$(wait_window Orvanta)"
    xdotool windowactivate --sync "$main" key ctrl+d
    database="$(wait_window 'Databáze prvočísel')"
    xdotool windowactivate --sync "$database" key ctrl+e
    wait_window Warning >/dev/null
    xdotool key Return
    sleep 0.3
    printf x | xclip -selection primary -i -quiet >/dev/null 2>&1 &
    selection_owner=$!
    sleep 0.2
    local resident
    resident=$(awk '/^VmRSS/ { print $2 * 1024 }' "/proc/$orvanta/status")
    echo 5 >"/proc/$orvanta/clear_refs" # the peak from here on
    local start end
    start=$(nanoseconds)
    xdotool key --delay 0 shift+Insert shift+Left
    wait "$selection_owner" || true
    end=$(nanoseconds)
    selection_owner=""
    took=$((end - start))
    peak=$(($(awk '/^VmHWM/ { print $2 * 1024 }' "/proc/$orvanta/status") - resident))
    kill -KILL "$orvanta"
    wait "$orvanta" 2>/dev/null || true
    orvanta=""
}

one_xclip() { # nanoseconds of reading the clipboard's bytes to nowhere
    local start
    start=$(nanoseconds)
    xclip -selection clipboard -o >/dev/null
    echo $(($(nanoseconds) - start))
}

xclip -selection clipboard -i -quiet "$numbers" >/dev/null 2>&1 &
clipboard_owner=$!
sleep 0.3
[ "$(xclip -selection clipboard -o | wc -c)" -eq "$pasted" ] || {
    echo "the clipboard does not hold the file" >&2
    exit 1
}

for _ in $(seq "$runs"); do
    one_paste
    echo "$took $peak $(one_xclip)" >>"$work/runs"
done

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
while read -r paste peak xclip_ns; do
    echo "run: paste $(seconds "$paste") s, xclip -o $(seconds "$xclip_ns") s, peak +$((peak / 1048576)) MiB"
done <"$work/runs"
echo "paste_seconds=$(seconds "$(cut -d' ' -f1 "$work/runs" | median)")"
echo "xclip_seconds=$(seconds "$(cut -d' ' -f3 "$work/runs" | median)")"
echo "paste_peak_extra_bytes=$(cut -d' ' -f2 "$work/runs" | median)"
echo "pasted_bytes=$pasted"
