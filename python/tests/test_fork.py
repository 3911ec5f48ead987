# SPDX-License-Identifier: MIT
"""A program that forks while another of its threads asks for ``info()``: the fork returns, and
the child asks too. A child whose lock (the package's or the library's) was held by a thread it
does not have would wait for ever: a watchdog then ends the test run with the threads' stacks."""

from __future__ import annotations

import faulthandler
import multiprocessing
import os
import threading
from pathlib import Path
from typing import Iterator, List

import pytest

import quorvane

from helpers import PROFILES, PROFILES_DIR

# Seconds the whole of a test may take before it counts as hung.
_WATCHDOG_SECONDS = 120
# The pilot board states no host UUID, so each info() writes a line through the package's hook,
# which needs the interpreter lock that os.fork holds while the child is made.
_PILOT = PROFILES_DIR / "tiv-pilot.json"


@pytest.fixture
def watchdog() -> Iterator[None]:
    faulthandler.dump_traceback_later(_WATCHDOG_SECONDS, exit=True)
    yield
    faulthandler.cancel_dump_traceback_later()


@pytest.fixture
def busy_caller() -> Iterator[threading.Event]:
    """A second thread asking for info() on the pilot board until the test ends."""
    stop = threading.Event()
    caller = threading.Thread(target=_ask_until, args=(stop,), daemon=True)
    caller.start()
    yield stop
    stop.set()
    caller.join()


def _ask_until(stop: threading.Event) -> None:
    while not stop.is_set():
        quorvane.info(machine=_PILOT)


def _model(profile: str) -> str:
    return str(quorvane.info(machine=Path(profile)).model_name)


def test_os_fork_while_another_thread_asks(watchdog: None, busy_caller: threading.Event) -> None:
    expected = _model(str(_PILOT))
    for _ in range(20):
        child = os.fork()
        if child == 0:
            code = 2
            try:
                code = 0 if _model(str(_PILOT)) == expected else 1
            finally:
                os._exit(code)
        _, status = os.waitpid(child, 0)
        assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


def test_multiprocessing_fork_pool_while_another_thread_asks(
        watchdog: None, busy_caller: threading.Event) -> None:
    profiles = [str(path) for path in PROFILES]
    expected: List[str] = [_model(profile) for profile in profiles]
    context = multiprocessing.get_context("fork")
    for _ in range(4):
        with context.Pool(4) as pool:
            assert pool.map(_model, profiles) == expected
