# SPDX-License-Identifier: MIT
"""Checks `qvn info --json` against its schema, docs/qvn-info.schema.json.

The output of every sample profile and every fake root qvn reads, in English and German, and of
this computer must be valid; the schema itself must be a valid draft 2020-12 schema that
describes every key, and strict: outputs with a fault in them (a key too many or missing, a
wrong kind, a reason no source gives) must be refused.

    python3 check_info_json.py QVN SCHEMA PROFILES_DIR ROOTS_DIR
"""

from __future__ import annotations

import copy
import json
import subprocess
import sys
from pathlib import Path
from typing import Any, Callable, Dict, Iterator, List, Tuple

try:
    import jsonschema  # type: ignore[import]  # Debian ships no stubs
except ModuleNotFoundError:
    print("python3-jsonschema is not installed")
    sys.exit(77)

Json = Dict[str, Any]


def undescribed(schema: Any, where: str = "") -> Iterator[str]:
    """The places in the schema where a key's subschema has no description."""
    if not isinstance(schema, dict):
        return
    for name, subschema in schema.get("properties", {}).items():
        if "description" not in subschema:
            yield f"{where}/{name}"
        yield from undescribed(subschema, f"{where}/{name}")
    if isinstance(schema.get("items"), dict):
        yield from undescribed(schema["items"], f"{where}[]")
    for name, subschema in schema.get("$defs", {}).items():
        yield from undescribed(subschema, f"#/$defs/{name}")


def info_json(qvn: str, words: List[str]) -> Json:
    run = subprocess.run([qvn, *words, "info", "--json"], capture_output=True, text=True,
                         env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
    if run.returncode != 0:
        command = " ".join(["qvn", *words, "info", "--json"])
        raise RuntimeError(f"{command} exited {run.returncode}: {run.stderr}")
    value: Json = json.loads(run.stdout)
    return value


def outputs(qvn: str, profiles: Path, roots: Path) -> Iterator[Tuple[str, Json]]:
    machines = [(f"profile {p.name}", ["--machine", str(p)])
                for p in sorted(profiles.glob("*.json"))]
    machines += [(f"root {r.name}", ["--sysroot", str(r)])
                 for r in sorted(roots.iterdir()) if r.is_dir()]
    for name, words in machines:
        for language in ("en", "de"):
            yield f"{name} ({language})", info_json(qvn, [*words, "--language", language])
    yield "this computer", info_json(qvn, [])


def faults(sample: Json, with_gpus: Json) -> List[Tuple[str, Json]]:
    """Outputs with one fault each, made from valid ones."""
    def changed(base: Json, change: Callable[[Json], object]) -> Json:
        value = copy.deepcopy(base)
        change(value)
        return value

    return [
        ("a key no schema has", changed(sample, lambda v: v.update(surprise=1))),
        ("a required key missing", changed(sample, lambda v: v.pop("memory"))),
        ("another schema number", changed(sample, lambda v: v.update(schema=2))),
        ("a number as text", changed(sample, lambda v: v.update(cpu_hz="2.4 GHz"))),
        ("a negative count", changed(sample, lambda v: v.update(cores=-1))),
        ("usable memory as a number", changed(sample, lambda v: v.update(usable_memory=5))),
        ("a lower-case UUID",
         changed(sample, lambda v: v.update(uuid="6e1b2a0c-93d4-4f57-a2c8-1d0b7e3f9a41"))),
        ("an unknown UUID source", changed(sample, lambda v: v.update(uuid_source="guess"))),
        ("a fact missing from sources", changed(sample, lambda v: v["sources"].pop("processor"))),
        ("a reason no source gives", changed(sample, lambda v: v["sources"]["memory"].update(
            tried=[{"source": "/proc/meminfo", "reason": "tired"}]))),
        ("a GPU id in upper case",
         changed(with_gpus, lambda v: v["gpus"][0].update(vendor_id="1F4A"))),
        ("a member a GPU does not have",
         changed(with_gpus, lambda v: v["gpus"][0].update(bus="pci"))),
        ("an empty list of disks", changed(with_gpus, lambda v: v.update(disks=[]))),
    ]


def main(qvn: str, schema_path: str, profiles: str, roots: str) -> int:
    schema = json.loads(Path(schema_path).read_text("utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = [f"not described: {place}" for place in undescribed(schema)]

    checked = list(outputs(qvn, Path(profiles), Path(roots)))
    for name, value in checked:
        errors = sorted(validator.iter_errors(value), key=lambda e: list(e.absolute_path))
        for error in errors:
            failures.append(f"{name}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
        print(f"{'valid' if not errors else 'INVALID'}: {name}")

    # Where the keys that arrive with usable memory are there, they are welcome.
    sample = next(value for name, value in checked if name == "this computer")
    usable = dict(sample, usable_memory="23.53 GB", usable_memory_bytes=25270341632)
    if not validator.is_valid(usable):
        failures.append("usable_memory and usable_memory_bytes are refused")
    with_gpus = next(value for _, value in checked if value.get("gpus"))
    for what, value in faults(sample, with_gpus):
        refused = not validator.is_valid(value)
        print(f"{'refused' if refused else 'ACCEPTED'}: {what}")
        if not refused:
            failures.append(f"the schema accepts {what}")

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
