# SPDX-License-Identifier: MIT
"""The package's PEP 517 build backend: `pip install ./python` builds the library with CMake
and writes the same wheel as `cmake --build --preset default --target python-wheel`.

It needs nothing from a package index, so it works offline as well: what it needs is what the
library's build needs (CMake, a C++20 compiler, the libraries of scripts/install-deps.sh).
The CMake build tree is a temporary directory unless the config setting ``build-dir`` names
one to keep (``pip install --config-settings build-dir=/tmp/qvn-wheel ./python``).
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from typing import Dict, List, Optional

_PYTHON_DIR = Path(__file__).resolve().parent.parent
_SOURCE_DIR = _PYTHON_DIR.parent

ConfigSettings = Optional[Dict[str, object]]


def _run(command: List[str]) -> None:
    print("+", " ".join(command), file=sys.stderr, flush=True)
    subprocess.run(command, check=True)


def _configure_and_build(build_dir: Path) -> Path:
    """Builds the python-wheel target in `build_dir`; the wheel it wrote."""
    if not (_SOURCE_DIR / "CMakeLists.txt").is_file():
        raise RuntimeError(
            f"{_PYTHON_DIR} is not inside a Quorvane source tree: the wheel carries the library, "
            "which is built from the whole tree"
        )
    configure = ["cmake", "-S", str(_SOURCE_DIR), "-B", str(build_dir)]
    if shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    configure += [
        "-DCMAKE_BUILD_TYPE=Release",
        "-DQVN_BUILD_TESTS=OFF",
        "-DQVN_BUILD_BENCH=OFF",
        f"-DPython3_EXECUTABLE={sys.executable}",
    ]
    _run(configure)
    jobs = str(os.cpu_count() or 1)
    _run(["cmake", "--build", str(build_dir), "--target", "python-wheel", "--parallel", jobs])
    wheels = sorted((build_dir / "python" / "dist").glob("quorvane-*.whl"))
    if len(wheels) != 1:
        raise RuntimeError(f"the build wrote no single wheel into {build_dir / 'python' / 'dist'}")
    return wheels[0]


def get_requires_for_build_wheel(config_settings: ConfigSettings = None) -> List[str]:
    # pyproject.toml is read with tomllib, which Python has from 3.11 on.
    return ["tomli"] if sys.version_info < (3, 11) else []


def build_wheel(
    wheel_directory: str,
    config_settings: ConfigSettings = None,
    metadata_directory: Optional[str] = None,
) -> str:
    kept = (config_settings or {}).get("build-dir")
    if isinstance(kept, str) and kept:
        wheel = _configure_and_build(Path(kept).resolve())
        shutil.copy2(wheel, wheel_directory)
        return wheel.name
    with tempfile.TemporaryDirectory(prefix="quorvane-wheel-") as scratch:
        wheel = _configure_and_build(Path(scratch))
        shutil.copy2(wheel, wheel_directory)
        return wheel.name


def get_requires_for_build_sdist(config_settings: ConfigSettings = None) -> List[str]:
    return []


def build_sdist(sdist_directory: str, config_settings: ConfigSettings = None) -> str:
    raise RuntimeError(
        "the package has no source distribution of its own: its wheel is built from the whole "
        "source tree (pip install ./python, or the CMake target python-wheel)"
    )
