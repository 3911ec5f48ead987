#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# usage: bench/call_instructions.sh QVN PROFILE TABLE
# Counts the instructions each call of TABLE takes (bench/call_instructions.txt: a figure, a
# function and its arguments a line) with callgrind: qvn makes the call 2001 times and once,
# and the difference over 2000 is one call's cost, whatever qvn does to start and end. Counted
# instructions are the same on every run, so the check is exact where timings are not. Fails
# when a call takes more than 1.05 times its figure; exits 77 (a skip for ctest) without
# valgrind.
set -euo pipefail
qvn=$1 profile=$2 table=$3

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: call instructions are not counted"
  exit 77
fi

# One fixed environment, so that the locale and the library's settings are the same wherever
# the check runs.
instructions() { # repeat function [argument...]
  local repeat=$1 log
  shift
  log=$(mktemp)
  env -i PATH="$PATH" LANG=C.UTF-8 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$qvn" --machine "$profile" call --repeat "$repeat" "$@" >/dev/null 2>"$log" || {
    cat "$log" >&2
    rm -f "$log"
    return 1
  }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}

failed=0
while read -r figure call; do
  [[ -z $figure || $figure == \#* ]] && continue
  # shellcheck disable=SC2086  # the call's words are split on purpose
  once=$(instructions 1 $call)
  # shellcheck disable=SC2086
  many=$(instructions 2001 $call)
  per_call=$(((many - once) / 2000))
  limit=$((figure * 105 / 100))
  verdict=ok
  if ((per_call > limit)); then
    verdict="OVER (limit $limit)"
    failed=1
  fi
  printf '%-48s %7d  figure %7d  %s\n' "$call" "$per_call" "$figure" "$verdict"
done <"$table"
exit "$failed"
