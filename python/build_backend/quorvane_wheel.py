# SPDX-License-Identifier: MIT
"""Writes the platform wheel of the Python package: the package, the library beside it, the
library's bundle beside the library (every language) and the licence.

The library finds a bundle named ``Quorvane.bundle`` in its own directory, so the installed
wheel answers in every shipped language with no setting. The package itself is pure Python
over ctypes and works with every Python 3, hence the tag ``py3-none-<platform>``.

    python3 quorvane_wheel.py --package DIR --library FILE --bundle DIR --licence FILE
                              --readme FILE --pyproject FILE --out DIR [--strip PROGRAM]
"""

from __future__ import annotations

import argparse
import base64
import hashlib
import importlib
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile
from pathlib import Path
from typing import Dict, Iterator, List, Optional, Tuple

LIBRARY_NAME = "libquorvane.so.0"
BUNDLE_NAME = "Quorvane.bundle"
# Every member gets this time, so the same inputs make the same wheel byte for byte.
_FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def read_project(pyproject: Path) -> Dict[str, object]:
    """The [project] table of pyproject.toml."""
    # tomllib from Python 3.11 on, the same module as tomli before.
    toml = importlib.import_module("tomllib" if sys.version_info >= (3, 11) else "tomli")
    with pyproject.open("rb") as stream:
        project: Dict[str, object] = toml.load(stream)["project"]
    return project


def platform_tag() -> str:
    """The wheel's platform tag for this machine ("linux_x86_64")."""
    return re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())


def metadata_text(project: Dict[str, object], readme: str) -> str:
    """The core metadata (METADATA) from the [project] table."""
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {project['version']}",
        f"Summary: {project['description']}",
    ]
    licence = project.get("license")
    if isinstance(licence, dict) and "text" in licence:
        lines.append(f"License: {licence['text']}")
    for author in project.get("authors", []) or []:  # type: ignore[attr-defined]
        if "name" in author and "email" in author:
            lines.append(f"Author-email: {author['name']} <{author['email']}>")
    for classifier in project.get("classifiers", []) or []:  # type: ignore[attr-defined]
        lines.append(f"Classifier: {classifier}")
    lines += [
        f"Requires-Python: {project['requires-python']}",
        "License-File: LICENSE",
        "Description-Content-Type: text/markdown",
    ]
    return "\n".join(lines) + "\n\n" + readme


def wheel_text(tag: str) -> str:
    return (
        "Wheel-Version: 1.0\n"
        "Generator: quorvane_wheel\n"
        "Root-Is-Purelib: false\n"
        f"Tag: {tag}\n"
    )


def package_files(package: Path) -> Iterator[Tuple[str, Path]]:
    """The package's modules and marker files, as (name in the wheel, file)."""
    for path in sorted(package.iterdir()):
        if path.is_file() and (path.suffix == ".py" or path.name == "py.typed"):
            yield f"{package.name}/{path.name}", path


def bundle_files(bundle: Path, under: str) -> Iterator[Tuple[str, Path]]:
    """Every file of the bundle, as (name in the wheel, file), in a stable order."""
    for directory, subdirectories, files in os.walk(bundle):
        subdirectories.sort()
        for name in sorted(files):
            path = Path(directory) / name
            yield f"{under}/{path.relative_to(bundle).as_posix()}", path


def stripped_copy(library: Path, strip: Optional[str], scratch: Path) -> Path:
    """The library without its debugging sections (the wheel need not carry them)."""
    if not strip:
        return library
    copy = scratch / LIBRARY_NAME
    shutil.copyfile(library, copy)
    subprocess.run([strip, "--strip-unneeded", str(copy)], check=True)
    return copy


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _add(archive: zipfile.ZipFile, name: str, data: bytes, executable: bool = False) -> None:
    member = zipfile.ZipInfo(name, date_time=_FIXED_TIME)
    member.compress_type = zipfile.ZIP_DEFLATED
    member.external_attr = (0o755 if executable else 0o644) << 16
    archive.writestr(member, data)


def write_wheel(
    out: Path,
    package: Path,
    library: Path,
    bundle: Path,
    licence: Path,
    readme: Path,
    pyproject: Path,
    strip: Optional[str] = None,
) -> Path:
    """Writes the wheel into `out` (replacing an earlier wheel of the package); its path."""
    project = read_project(pyproject)
    name, version = str(project["name"]), str(project["version"])
    tag = f"py3-none-{platform_tag()}"
    dist_info = f"{name}-{version}.dist-info"
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob(f"{name}-*.whl"):
        old.unlink()
    wheel = out / f"{name}-{version}-{tag}.whl"
    records: List[str] = []
    with tempfile.TemporaryDirectory() as scratch, zipfile.ZipFile(wheel, "w") as archive:

        def add(member: str, data: bytes, executable: bool = False) -> None:
            _add(archive, member, data, executable)
            records.append(_record_line(member, data))

        for member, path in package_files(package):
            add(member, path.read_bytes())
        library_file = stripped_copy(library, strip, Path(scratch))
        add(f"{package.name}/{LIBRARY_NAME}", library_file.read_bytes(), executable=True)
        for member, path in bundle_files(bundle, f"{package.name}/{BUNDLE_NAME}"):
            add(member, path.read_bytes())
        add(f"{dist_info}/LICENSE", licence.read_bytes())
        add(f"{dist_info}/METADATA", metadata_text(project, readme.read_text("utf-8")).encode())
        add(f"{dist_info}/WHEEL", wheel_text(tag).encode())
        add(f"{dist_info}/top_level.txt", f"{package.name}\n".encode())
        records.append(f"{dist_info}/RECORD,,")
        _add(archive, f"{dist_info}/RECORD", ("\n".join(records) + "\n").encode())
    return wheel


def main(arguments: List[str]) -> int:
    parser = argparse.ArgumentParser(description="Writes the quorvane wheel.")
    for option in ("package", "library", "bundle", "licence", "readme", "pyproject", "out"):
        parser.add_argument(f"--{option}", required=True, type=Path)
    parser.add_argument("--strip", help="the strip program (else the library is copied whole)")
    options = parser.parse_args(arguments)
    wheel = write_wheel(
        options.out,
        options.package,
        options.library,
        options.bundle,
        options.licence,
        options.readme,
        options.pyproject,
        options.strip,
    )
    print(wheel)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
