#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long quorvane.info() takes from Python, beside floors measured in the same run.

A call: the floor is json.loads of the very JSON text info() reads, which any reader of the
summary's JSON form pays. Between the floor and info() lie the library's summary (asked twice,
JSON and text form, each timed alone too), the settings lock and the typed records
(ReadIntoRecords: the JSON form read into them, no library call; info() pays it when the answer
changed, and hands out the last Info again when it did not). Each figure is the median of
rounds of one call repeated; read info() against the floor (the ratio moves less between
machines than the microseconds do).

A whole process: ``python3 -c 'import quorvane; quorvane.info()'`` against the same interpreter
asking psutil (python3-psutil) for the processor counts, the frequency and the memory, with
``import quorvane`` alone beside them (what the first info() adds), the three started in turn
(--processes N each; 0 leaves it out), medians of the wall time.

    QUORVANE_LIBRARY=build/default/lib/libquorvane.so.0 PYTHONPATH=python \\
        /usr/bin/python3 bench/python_info_bench.py [--profile FILE] [--seconds S] [--processes N]

Give the package compiled (python3 -m compileall python/quorvane, as pip does when it installs)
when PYTHONDONTWRITEBYTECODE is set: a process would otherwise compile it on every start.
"""

from __future__ import annotations

import argparse
import importlib.util
import json
import statistics
import subprocess
import sys
import time
from pathlib import Path
from typing import Callable, Dict, List

import quorvane
from quorvane import _info

_SOURCE_DIR = Path(__file__).resolve().parents[1]


def per_call_us(call: Callable[[], object], seconds: float) -> float:
    """The median time of one call in microseconds, over rounds of about 50 ms each."""
    call()
    count = 1
    while True:  # find a round size of about 50 ms
        start = time.perf_counter()
        for _ in range(count):
            call()
        if time.perf_counter() - start > 0.05:
            break
        count *= 2
    rounds: List[float] = []
    deadline = time.perf_counter() + seconds
    while time.perf_counter() < deadline or len(rounds) < 3:
        start = time.perf_counter()
        for _ in range(count):
            call()
        rounds.append((time.perf_counter() - start) / count * 1e6)
    return statistics.median(rounds)


def report(name: str, call: Callable[[], object], seconds: float) -> None:
    print(f"{name:<40} {per_call_us(call, seconds):9.2f} us", flush=True)


def measure(label: str, seconds: float) -> None:
    line = quorvane.info().to_json()
    report(f"JsonLoadsFloor/{label}", lambda: json.loads(line), seconds)
    # The package's own share: the JSON form read into the records, no library call.
    report(f"ReadIntoRecords/{label}", lambda: _info._parsed(line), seconds)
    report(f"ComputerSummary/json/{label}", lambda: quorvane.computer_summary("json"), seconds)
    report(f"ComputerSummary/text/{label}", lambda: quorvane.computer_summary("text"), seconds)
    report(f"Info/{label}", quorvane.info, seconds)


_PSUTIL = ("import psutil; psutil.cpu_count(); psutil.cpu_count(logical=False); "
           "psutil.cpu_freq(); psutil.virtual_memory()")
_QUORVANE = "import quorvane; quorvane.info()"
_IMPORT = "import quorvane"  # where the whole process goes: the import, then the first info()


def process_ms(code: str) -> float:
    start = time.perf_counter()
    subprocess.run([sys.executable, "-c", code], check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1e3


def compare_processes(runs: int) -> None:
    if importlib.util.find_spec("psutil") is None:
        print("WholeProcess: psutil is not installed (python3-psutil)")
        return
    kinds = (_QUORVANE, _IMPORT, _PSUTIL)
    for code in kinds:  # warm the caches
        process_ms(code)
    times: Dict[str, List[float]] = {code: [] for code in kinds}
    for _ in range(runs):
        for code in kinds:
            times[code].append(process_ms(code))
    mine, imported, floor = (statistics.median(times[code]) for code in kinds)
    print(f"{'WholeProcess/psutil (floor)':<40} {floor:9.2f} ms")
    print(f"{'WholeProcess/quorvane import alone':<40} {imported:9.2f} ms  "
          f"({imported / floor:.2f} x psutil)")
    print(f"{'WholeProcess/quorvane':<40} {mine:9.2f} ms  ({mine / floor:.2f} x psutil)")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--profile", type=Path,
                        default=_SOURCE_DIR / "profiles" / "tiv-forge-tower.json")
    parser.add_argument("--seconds", type=float, default=1.0,
                        help="time spent on each figure (default 1)")
    parser.add_argument("--processes", type=int, default=20,
                        help="whole processes started of each kind (default 20)")
    options = parser.parse_args()
    with quorvane.use_languages("en"), quorvane.use_locale("en_US"):
        with quorvane.use_profile(options.profile):
            measure("profile", options.seconds)
        measure("host", options.seconds)
    if options.processes > 0:
        compare_processes(options.processes)


if __name__ == "__main__":
    main()
