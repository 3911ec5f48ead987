# SPDX-License-Identifier: MIT
"""Calling the library again and again does not grow the process."""

from __future__ import annotations

import pytest

import quorvane
from helpers import LAPTOP, PROFILES_DIR, Machine, machine_id


def resident_bytes() -> int:
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096


def mixed_calls(count: int) -> None:
    kinds = ("Quad-Core Intel Xeon", None)
    for i in range(count // 5):
        quorvane.ram_description(i << 20)
        quorvane.cpu_description(2, 2660000000, kinds[i & 1])
        quorvane.localized_cpu_description("Intel Core Solo")
        quorvane.computer_unique_identifier()
        quorvane.host_uuid()


def test_100000_calls_do_not_grow_the_process() -> None:
    with quorvane.use_profile(PROFILES_DIR / "tiv-forge-tower.json"):
        mixed_calls(20000)  # caches, formatters and pools reach their size
        before = resident_bytes()
        mixed_calls(100000)
        grown = resident_bytes() - before
    # A leak of one small object a call would be several megabytes here.
    assert grown < 1 << 20, f"grew by {grown} bytes over 100000 calls"


def test_the_rest_of_the_computer_many_times_does_not_grow_the_process() -> None:
    # A root that states every one of them: each call reads, formats and releases a text.
    def computer_calls(count: int) -> None:
        for _ in range(count // 4):
            quorvane.graphics_description()
            quorvane.storage_description()
            quorvane.firmware_description()
            quorvane.virtualization_description()

    with LAPTOP.use():
        computer_calls(4000)
        before = resident_bytes()
        computer_calls(40000)
        grown = resident_bytes() - before
    assert grown < 1 << 20, f"grew by {grown} bytes over 40000 calls"


@pytest.mark.parametrize("machine", [Machine(PROFILES_DIR / "tiv-forge-tower.json"), LAPTOP],
                         ids=machine_id)
def test_info_many_times_does_not_grow_the_process(machine: Machine) -> None:
    # The machine is chosen once: each set-up call keeps the machine it replaces, so switching
    # machines in the loop would measure that, not info().
    with machine.use():
        for _ in range(200):
            quorvane.info()
        before = resident_bytes()
        for _ in range(3000):
            quorvane.info()
        grown = resident_bytes() - before
    assert grown < 1 << 20, f"grew by {grown} bytes over 3000 summaries"
