# SPDX-License-Identifier: MIT
"""``python3 -m quorvane``: what ``qvn info`` prints, with qvn's options for it."""

from __future__ import annotations

import argparse
import sys

from ._errors import ProfileError, QuorvaneError
from ._info import info, summary

TYPE_CHECKING = False  # typing.TYPE_CHECKING without the cost of importing typing
if TYPE_CHECKING:
    from typing import List, Optional


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="python3 -m quorvane",
        description="Tell what this computer (or a machine profile) is, as qvn info does.")
    parser.add_argument("--machine", metavar="FILE",
                        help="take every platform fact from the machine profile FILE")
    parser.add_argument("--sysroot", metavar="DIR",
                        help="read the computer below DIR instead of /")
    parser.add_argument("--from-dump", metavar="FILE",
                        help="take the SMBIOS table from FILE (dmidecode --dump-bin)")
    parser.add_argument("--language", metavar="LANG",
                        help="preferred languages for the texts (en, de, fr-CA, ...; a list "
                             "with ,)")
    parser.add_argument("--locale", metavar="ID",
                        help="the locale for numbers (en_US, de_DE, POSIX, ...)")
    parser.add_argument("-J", "--json", action="store_true",
                        help="print the facts as one JSON object (schema 1)")
    parser.add_argument("--explain", action="store_true",
                        help="under each line, the sources tried with the reason each gave nothing")
    return parser


def main(argv: Optional[List[str]] = None) -> int:
    parser = _parser()
    options = parser.parse_args(argv)
    if options.machine is not None and (options.sysroot is not None or
                                        options.from_dump is not None):
        parser.error("--machine excludes --sysroot and --from-dump")
    if options.explain and options.json:
        parser.error('--explain is for the text summary (--json has "sources")')
    settings = dict(machine=options.machine, sysroot=options.sysroot, language=options.language,
                    locale=options.locale, smbios_dump=options.from_dump)
    try:
        if options.explain:
            sys.stdout.write(summary("explain", **settings))
        elif options.json:
            print(info(**settings).to_json())
        else:
            print(info(**settings))
    except ProfileError as error:
        print(f"quorvane: {error}", file=sys.stderr)
        return 2
    except QuorvaneError as error:  # the library not found, or an answer it cannot read
        print(f"quorvane: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
