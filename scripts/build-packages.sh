#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages libquorvane0, libquorvane-dev and qvn into build/package/ and
# checks them with lintian, which must report no error and no warning.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --packaging
cmake --preset package && cmake --build --preset package
rm -f build/package/*.deb
(cd build/package && cpack -G DEB)
lintian --fail-on error,warning --info build/package/*.deb
