#!/usr/bin/python3
"""The first Enter after the program started with a large database, as a person meets it: the
program starts unchanged under Xvfb with its accessibility bus, the number is typed into the main
window as soon as it shows, and the time from the Enter key to the result in the result field is
taken from outside over AT-SPI; then the same for later Enters in the same run. Prints medians,
last as first_ms=… and later_ms=… for bench/compare_table.py.

Usage: bench/first_enter.py ORVANTA DATABASE [RUNS]
The accessibility harness is found through ORVANTA_ATSPI_HARNESS (a folder with harness.py).
"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.environ.get("ORVANTA_ATSPI_HARNESS", "/work/shared/tools/atspi"))
from harness import Session  # noqa: E402

NUMBER, NUMBER_RESULT = "999999999", "3*3*3*3*37*333667"
LATER, LATER_RESULT = "999999937", "999999937"


def enter_to_result(app, result_field, want):
    """Seconds from the Enter key pressed to the result field showing `want`."""
    start = time.monotonic()
    app.key("Return")
    while result_field.text != want:
        if time.monotonic() - start > 30:
            raise TimeoutError(f"no result {want!r}: {result_field.text!r}")
    return time.monotonic() - start


def one_run(session, program, database):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "Dats"), "w", newline="") as dats:
            dats.write(database + "\r\n")
        app = session.launch([program], cwd=work, env={"CANBERRA_DRIVER": "none"})
        main = app.main_window()
        entry = main.find("text", read_only=False)
        result_field = main.find("text", read_only=True)
        app.type(NUMBER, delay_ms=12)
        first = enter_to_result(app, result_field, NUMBER_RESULT)
        later = []
        for number, want in ((LATER, LATER_RESULT), (NUMBER, NUMBER_RESULT)) * 2:
            entry.focus()
            app.key("ctrl+a")
            app.type(number, delay_ms=12)
            later.append(enter_to_result(app, result_field, want))
        app.stop()
        return first, statistics.median(later)


def main():
    program = os.path.realpath(sys.argv[1])
    database = os.path.realpath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with open(database, "rb") as text:  # in the page cache, as for every later run
        while text.read(1 << 24):
            pass
    firsts, laters = [], []
    with Session() as session:
        for _ in range(runs):
            first, later = one_run(session, program, database)
            firsts.append(first * 1000)
            laters.append(later * 1000)
    median_first, median_later = statistics.median(firsts), statistics.median(laters)
    print(f"first Enter after start, ms:  median {median_first:.0f} "
          f"[{' '.join(f'{v:.0f}' for v in sorted(firsts))}]")
    print(f"a later Enter, ms:            median {median_later:.0f} "
          f"[{' '.join(f'{v:.0f}' for v in sorted(laters))}]")
    print(f"the first costs {median_first - median_later:.0f} ms more than a later one")
    print(f"first_ms={median_first:.1f}")
    print(f"later_ms={median_later:.1f}")


if __name__ == "__main__":
    main()
