# SPDX-License-Identifier: MIT
"""What the tests share: the qvn tool to compare against, the sample machine profiles, the fake
system roots, and running ``python3 -m quorvane`` or a snippet in a process of its own."""

from __future__ import annotations

import dataclasses
import json
import os
import subprocess
import sys
import textwrap
from pathlib import Path
from typing import Any, Dict, List

import pytest

import quorvane

# The tests run against the package on sys.path: the source tree (ctest puts python/ first)
# or an installed copy.
_SOURCE_DIR = Path(__file__).resolve().parents[2]
PROFILES_DIR = Path(os.environ.get("QVN_PROFILES_DIR", _SOURCE_DIR / "profiles"))
PROFILES = sorted(PROFILES_DIR.glob("*.json"))
# Fake system roots of whole computers: a laptop, a KVM guest, an Arm board.
ROOTS_DIR = Path(os.environ.get("QVN_ROOTS_DIR", _SOURCE_DIR / "tests" / "host" / "roots"))
ROOTS = sorted(path for path in ROOTS_DIR.iterdir() if path.is_dir())
LANGUAGES = {"en": "en_US", "de": "de_DE", "ja": "ja_JP"}


@dataclasses.dataclass(frozen=True)
class Machine:
    """A machine to describe: a machine profile, or the host read below a fake system root."""

    path: Path
    is_root: bool = False

    def words(self) -> List[str]:
        """qvn's (and ``python3 -m quorvane``'s) options for it."""
        return ["--sysroot" if self.is_root else "--machine", str(self.path)]

    def use(self) -> quorvane.Setting:
        if self.is_root:
            return quorvane.use_host(sysroot=self.path)
        return quorvane.use_profile(self.path)

    def info(self, **settings: Any) -> quorvane.Info:
        if self.is_root:
            return quorvane.info(sysroot=self.path, **settings)
        return quorvane.info(machine=self.path, **settings)


MACHINES = [Machine(path) for path in PROFILES] + [Machine(path, is_root=True) for path in ROOTS]
LAPTOP = Machine(ROOTS_DIR / "laptop", is_root=True)
TOWER = Machine(PROFILES_DIR / "tiv-forge-tower.json")


def machine_id(machine: Machine) -> str:
    return ("root-" if machine.is_root else "") + machine.path.stem


def qvn_path() -> str:
    path = os.environ.get("QVN")
    if not path:
        pytest.skip("QVN names no qvn tool to compare with")
    return path


def run_qvn(words: List[str]) -> str:
    done = subprocess.run([qvn_path()] + words, capture_output=True, check=True)
    return done.stdout.decode("utf-8")


def qvn_call_result(words: List[str]) -> Any:
    """The result of `qvn call --json`: the JSON after what the library wrote itself."""
    out = run_qvn(words)
    return json.loads(out[out.rindex('{"result":'):])["result"]


def qvn_info_json(machine: Machine, language: str) -> Dict[str, Any]:
    words = machine.words() + ["--language", language, "--locale", LANGUAGES[language],
                               "info", "--json"]
    value: Dict[str, Any] = json.loads(run_qvn(words))
    return value


def _environment(**variables: str) -> Dict[str, str]:
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))
    environment.update(variables)
    return environment


def run_module(words: List[str], **variables: str) -> "subprocess.CompletedProcess[bytes]":
    """`python3 -m quorvane` with `words`, in a process of its own, with this sys.path and
    `variables` set."""
    return subprocess.run([sys.executable, "-m", "quorvane"] + words, capture_output=True,
                          env=_environment(**variables))


def run_python(code: str, **variables: str) -> "subprocess.CompletedProcess[str]":
    """A snippet in a process of its own, with this sys.path and `variables` set."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True,
                          text=True, env=_environment(**variables))
