# SPDX-License-Identifier: MIT
"""Where each fact came from: the library's record of sources (``QVN_CopyFactSources``), read
as ``qvn info`` reads it, and the lines ``qvn info --explain`` writes from it."""

from __future__ import annotations

import dataclasses
import json
from typing import Any, Dict, Optional, Tuple

from ._words import tool_text


@dataclasses.dataclass(frozen=True)
class TriedSource:
    """A source tried before the fact's value was found, and why it gave nothing: its
    `reason` (absent, permission, placeholder, unparseable, too-large, not-applicable) and,
    where one is known, the likely `cause` (no-firmware-tables, virtual-machine, ...)."""

    source: str
    reason: str
    cause: Optional[str] = None

    def as_json_object(self) -> Dict[str, Any]:
        """The entry as ``qvn info --json`` writes it ("cause" only where one is known)."""
        entry: Dict[str, Any] = {"source": self.source, "reason": self.reason}
        if self.cause is not None:
            entry["cause"] = self.cause
        return entry


@dataclasses.dataclass(frozen=True)
class FactOrigin:
    """Where a fact's value was read from (`read_from`, the JSON's "from"; None when no source
    gave one) and the sources tried before it."""

    read_from: Optional[str] = None
    tried: Tuple[TriedSource, ...] = ()

    def needs_root(self) -> bool:
        """Whether a source only root can read was not readable here."""
        return any(source.reason == "permission" for source in self.tried)

    def as_json_object(self) -> Dict[str, Any]:
        """The member of ``qvn info --json``'s "sources" for the fact."""
        return {"from": self.read_from, "tried": [source.as_json_object() for source in self.tried]}


def _text_member(entry: Dict[str, Any], key: str) -> str:
    value = entry.get(key)
    return value if isinstance(value, str) else ""


def _origin(fact: Dict[str, Any]) -> FactOrigin:
    read_from = fact.get("from")
    tried = fact.get("tried")
    sources = tuple(
        TriedSource(_text_member(entry, "source"), _text_member(entry, "reason"),
                    _text_member(entry, "cause") or None)
        for entry in (tried if isinstance(tried, list) else []) if isinstance(entry, dict))
    return FactOrigin(read_from if isinstance(read_from, str) else None, sources)


def parse_record(text: Optional[str]) -> Tuple[Dict[str, FactOrigin], Optional[str]]:
    """The record's facts by the record's fact key, and its "uuid_source"; nothing of what
    cannot be read."""
    try:
        record = json.loads(text) if text is not None else None
    except ValueError:
        record = None
    if not isinstance(record, dict):
        return {}, None
    facts = record.get("facts")
    origins = {key: _origin(fact) for key, fact in facts.items()
               if isinstance(fact, dict)} if isinstance(facts, dict) else {}
    uuid_source = record.get("uuid_source")
    return origins, uuid_source if isinstance(uuid_source, str) else None


# The words of the record's reasons and causes, by their key in the Qvn table.
_REASON_WORDS = {
    "absent": "ReasonAbsent", "permission": "ReasonPermission",
    "placeholder": "ReasonPlaceholder", "unparseable": "ReasonUnparseable",
    "too-large": "ReasonTooLarge", "not-applicable": "ReasonNotApplicable",
}
_CAUSE_WORDS = {
    "no-firmware-tables": "CauseNoFirmwareTables", "virtual-machine": "CauseVirtualMachine",
    "container": "CauseContainer", "architecture": "CauseArchitecture",
    "other-root": "CauseOtherRoot",
}


def _localized(words: Dict[str, str], word: str) -> str:
    return tool_text(words[word]) if word in words else word


def explanation(origin: FactOrigin) -> str:
    """The lines under a fact: each source tried and why it gave nothing, then the value's
    source, in the language in use."""
    indent = "    "
    out = ""
    for tried in origin.tried:
        out += f"{indent}{tried.source}: {_localized(_REASON_WORDS, tried.reason)}"
        if tried.cause is not None:
            out += f" ({_localized(_CAUSE_WORDS, tried.cause)})"
        out += "\n"
    if origin.read_from is not None:
        source = tool_text("ExplainDefault") if origin.read_from == "default" else origin.read_from
        out += f"{indent}{tool_text('ExplainFrom')}: {source}\n"
    return out
