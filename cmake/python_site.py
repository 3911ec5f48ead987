# SPDX-License-Identifier: MIT
"""Prints the directory where the Python of an installation prefix looks for packages.

    python3 cmake/python_site.py PREFIX

The site directory of this interpreter that lies in PREFIX's lib (on Debian /usr/lib/python3/
dist-packages for /usr, /usr/local/lib/python3.X/dist-packages for /usr/local; a virtual
environment's site-packages for its own prefix); for any other prefix the site-packages
directory a Python installed there, or a virtual environment made there, uses.
"""

import site
import sys
import sysconfig
from pathlib import Path


def site_directory(prefix: Path) -> Path:
    for directory in map(Path, site.getsitepackages()):
        try:
            inside = directory.relative_to(prefix)
        except ValueError:
            continue
        if inside.parts and inside.parts[0] == "lib":
            return directory
    paths = sysconfig.get_paths("posix_prefix", vars={"base": str(prefix), "platbase": str(prefix)})
    return Path(paths["purelib"])


if __name__ == "__main__":
    print(site_directory(Path(sys.argv[1])))
