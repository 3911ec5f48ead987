#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages libquorvane0, libquorvane-dev, qvn and python3-quorvane into
# build/package/, checks them with lintian, which must report no error and no warning, and runs
# the Python package's tests on the packaged files.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --packaging
cmake --preset package && cmake --build --preset package
rm -f build/package/*.deb
(cd build/package && cpack -G DEB)
lintian --fail-on error,warning --info build/package/*.deb

# The Python package's tests, run against the packages' files unpacked into a scratch root: the
# module finds the library of libquorvane0 beside itself; qvn, which has no run path inside
# /usr, finds it through LD_LIBRARY_PATH.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in build/package/*.deb; do dpkg-deb -x "$deb" "$root"; done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
env -u QUORVANE_LIBRARY LD_LIBRARY_PATH="$root/usr/lib/$multiarch" PYTHONPATH="$root/usr/lib/python3/dist-packages" QVN="$root/usr/bin/qvn" \
  QVN_PROFILES_DIR="$PWD/profiles" QVN_ROOTS_DIR="$PWD/tests/host/roots" QUORVANE_EXPECT_INSTALLED="$root" \
  LC_ALL=C.UTF-8 LANGUAGE= \
  /usr/bin/python3 -B -m pytest -q -p no:cacheprovider python/tests
