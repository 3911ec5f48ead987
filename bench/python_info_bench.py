#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long quorvane.info() takes a call from Python, beside its floor measured in the same run.

The floor is json.loads of the very JSON text info() reads: any reader of the summary's JSON
form pays at least that. Between the floor and info() lie the library's summary (asked twice,
JSON and text form), the settings lock and the typed records. Run with the built library:

    QUORVANE_LIBRARY=build/default/lib/libquorvane.so.0 PYTHONPATH=python \\
        python3 bench/python_info_bench.py [--profile FILE] [--seconds S]

Each figure is the median of several rounds of one call repeated; read info() against the
floor's line (the ratio moves less between machines than the microseconds do).
"""

from __future__ import annotations

import argparse
import json
import statistics
import time
from pathlib import Path
from typing import Callable, List

import quorvane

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
    report(f"ComputerSummary/json/{label}", lambda: quorvane.computer_summary("json"), seconds)
    report(f"ComputerSummary/text/{label}", lambda: quorvane.computer_summary("text"), seconds)
    report(f"Info/{label}", quorvane.info, seconds)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--profile", type=Path,
                        default=_SOURCE_DIR / "profiles" / "tiv-forge-tower.json")
    parser.add_argument("--seconds", type=float, default=1.0,
                        help="time spent on each figure (default 1)")
    options = parser.parse_args()
    with quorvane.use_languages("en"), quorvane.use_locale("en_US"):
        with quorvane.use_profile(options.profile):
            measure("profile", options.seconds)
        measure("host", options.seconds)


if __name__ == "__main__":
    main()
