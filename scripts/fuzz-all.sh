#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target for SECONDS (default 3600), at most N at a time (default: all at once),
# then merges what each found into its corpus fuzz/corpus/<name>/ and prints each target's
# executions, coverage and findings. The merge (-merge=1 on edge coverage) adds only inputs that
# reach code the corpus does not, so the corpora stay small enough to commit; the ordinary test
# build replays them (fuzz_corpus.<name>).
#   scripts/fuzz-all.sh [SECONDS] [--jobs N]
# A target runs in rounds of at most 30 s, each a fresh process resuming from what the earlier
# rounds found: the platform keeps every superseded setting and every bundle directory it read
# until the process exits, so one process fed millions of inputs would only grow.
# Work folders: build/fuzz/grown/<name>/ (inputs found, kept between runs), build/fuzz/grown/
# <name>.log (libFuzzer's output), build/fuzz/findings/ (crashing, leaking, slow or
# memory-hungry inputs). Exits 1 when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=3600
max_jobs=0
while (($#)); do
  case $1 in
    --jobs) max_jobs=${2:?--jobs needs a number}; shift 2 ;;
    --jobs=*) max_jobs=${1#--jobs=}; shift ;;
    [0-9]*) seconds=$1; shift ;;
    *) echo "usage: $0 [SECONDS] [--jobs N]" >&2; exit 2 ;;
  esac
done

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz
grown=build/fuzz/grown
findings=build/fuzz/findings
round_seconds=30
mkdir -p "$grown" "$findings"
targets=(build/fuzz/bin/fuzz_*)
((max_jobs > 0)) || max_jobs=${#targets[@]}

# Fuzzes one target for `seconds` in rounds; stops at the first finding, leaving <name>.failed.
fuzz_one() {
  local target=$1 name=${1##*/fuzz_} left=$seconds round
  mkdir -p "$grown/$name"
  : >"$grown/$name.log"
  rm -f "$grown/$name.failed"
  while ((left > 0)); do
    round=$((left < round_seconds ? left : round_seconds))
    "$target" -max_total_time="$round" -rss_limit_mb=2048 -timeout=5 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$grown/$name" "fuzz/corpus/$name" \
      >>"$grown/$name.log" 2>&1 || { touch "$grown/$name.failed"; return; }
    left=$((left - round))
  done
}

echo "fuzzing ${#targets[@]} targets for $seconds s each, $max_jobs at a time"
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= max_jobs)); do wait -n || true; done
  fuzz_one "$target" &
done
wait

failed=()

for target in "${targets[@]}"; do
  name=${target##*/fuzz_}
  [[ ! -e $grown/$name.failed ]] || failed+=("$name")
  "$target" -merge=1 -use_counters=0 -rss_limit_mb=2048 -timeout=5 "fuzz/corpus/$name" \
    "$grown/$name" >"$grown/$name.merge.log" 2>&1 || failed+=("$name (merge)")
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$grown/$name.log" |
    awk '{ sum += $2 } END { print sum + 0 }')
  coverage=$(grep -E '^#[0-9]+.*cov: ' "$grown/$name.log" | tail -n 1 | grep -o 'cov: [0-9]* ft: [0-9]*')
  printf '%-18s executions %-10s %s\n' "$name" "$executions" "$coverage"
done
echo "corpora: $(($(du -sb fuzz/corpus | cut -f1) / 1024)) KB in fuzz/corpus"
if ((${#failed[@]})); then
  echo "findings (see $findings and $grown/<name>.log): ${failed[*]}" >&2
  exit 1
fi
