# SPDX-License-Identifier: MIT
"""Finding and loading the library: late, from a thread, or not at all with a clear error."""

from __future__ import annotations

import os
from pathlib import Path

import pytest

import quorvane
from quorvane import _native
from helpers import run_python


def test_ctypes_loads_the_library_from_a_thread_while_others_run() -> None:
    # The first use loads the library: here from one thread while eight others already run.
    run = run_python("""
        import threading, quorvane
        from quorvane import _native
        assert _native._library is None
        go = threading.Event()
        answers = []
        def ask():
            go.wait()
            answers.append(quorvane.ram_description(8 << 30))
        threads = [threading.Thread(target=ask) for _ in range(8)]
        for thread in threads: thread.start()
        loader = threading.Thread(
            target=lambda: answers.append(quorvane.bus_speed_description(2660000000)))
        loader.start(); loader.join(); go.set()
        for thread in threads: thread.join()
        print(answers[0], sorted(set(answers[1:])), _native.library()._name)
    """, LC_ALL="C", LANGUAGE="")
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("2.66 GHz ['8 GB'] ")
    print(run.stdout, end="")


def test_a_library_that_cannot_be_loaded_names_what_was_tried(tmp_path: Path) -> None:
    missing = tmp_path / "libquorvane.so.0"
    run = run_python("""
        import quorvane
        try:
            quorvane.number_of_cpus()
        except quorvane.LibraryNotFoundError as error:
            print(error)
    """, QUORVANE_LIBRARY=str(missing))
    assert run.returncode == 0, run.stderr
    assert str(missing) in run.stdout and "QUORVANE_LIBRARY" in run.stdout
    assert run.stdout.count("\n  ") == 1  # the one place it was told to look


def test_candidates_follow_the_variable_then_the_package_then_the_loader(
        monkeypatch: pytest.MonkeyPatch) -> None:
    monkeypatch.setenv("QUORVANE_LIBRARY", "/opt/x/libquorvane.so.0")
    assert quorvane.library_candidates() == ["/opt/x/libquorvane.so.0"]
    monkeypatch.delenv("QUORVANE_LIBRARY")
    candidates = quorvane.library_candidates()
    assert candidates[-1] == "libquorvane.so.0"
    for candidate in candidates[:-1]:
        assert os.path.isabs(candidate) and os.path.exists(candidate)


def test_prefix_dirs_of_an_installed_package() -> None:
    dirs = _native._package_prefix_dirs("/usr/lib/python3/dist-packages/quorvane")
    assert "/usr/lib" in dirs and dirs.index("/usr/lib") == len(dirs) - 1
    site = "/opt/q/lib/python3.11/site-packages/quorvane"
    assert "/opt/q/lib" in _native._package_prefix_dirs(site)
    assert _native._package_prefix_dirs("/home/someone/src/quorvane") == []


def test_an_installed_package_finds_the_library_beside_it() -> None:
    prefix = os.environ.get("QUORVANE_EXPECT_INSTALLED")
    if not prefix:
        return  # the tests run from the source tree
    assert "QUORVANE_LIBRARY" not in os.environ
    assert Path(quorvane.__file__).resolve().is_relative_to(Path(prefix).resolve())
    assert Path(_native.library()._name).resolve().is_relative_to(Path(prefix).resolve())
