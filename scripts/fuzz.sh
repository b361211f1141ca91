#!/usr/bin/env bash
# Runs every libFuzzer target for a while, each from its seed corpus, FUZZ_JOBS targets at
# a time (one after another, a long run over twenty targets would take hours).
# usage: scripts/fuzz.sh BUILD_FUZZ_DIR SECONDS_PER_TARGET [TARGET...]
#   FUZZ_JOBS  targets running at once (default 4)
#   TARGET     stems to run (plistxml, specifierplist, ...); all targets when none are named
# Each target writes BUILD_FUZZ_DIR/log-STEM.txt; a summary line per target follows, and
# the exit status is non-zero if any target found a crash (or failed to run).
set -euo pipefail
dir=$1
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
jobs=${FUZZ_JOBS:-4}
here=$(cd "$(dirname "$0")/.." && pwd)

stems=()
if [ $# -gt 0 ]; then
  for stem in "$@"; do
    [ -x "$dir/fuzz_$stem" ] || { echo "no fuzz target $dir/fuzz_$stem" >&2; exit 2; }
    stems+=("$stem")
  done
else
  for target in "$dir"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target"); stems+=("${name#fuzz_}")
  done
fi
[ ${#stems[@]} -gt 0 ] || { echo "no fuzz targets in $dir" >&2; exit 2; }

# One target: its own corpus folder, log and crash-file prefix; the status goes to STEM.rc.
run_one() {
  local stem=$1
  local work="$dir/corpus-$stem" artifacts="$dir/crashes-$stem/" log="$dir/log-$stem.txt"
  local seeds="$here/fuzz/corpus/$stem"
  mkdir -p "$work" "$artifacts"
  local corpora=("$work")
  [ -d "$seeds" ] && corpora+=("$seeds")
  local rc=0
  "$dir/fuzz_$stem" -max_total_time="$seconds" -max_len=1048576 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${corpora[@]}" >"$log" 2>&1 || rc=$?
  echo "$rc" >"$dir/rc-$stem"
  echo "-- done $stem (exit $rc)"
}

# A summary line from the log's final statistics: executions, corpus, and the verdict.
summary() {
  local stem=$1 log="$dir/log-$stem.txt" rc
  rc=$(cat "$dir/rc-$stem" 2>/dev/null || echo 255)
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  local corpus
  corpus=$(grep -o 'corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -n1 | sed 's/corp: //')
  local verdict=clean
  if [ "$rc" != 0 ]; then
    verdict="FAILED (exit $rc): $(grep -m1 -E '^==[0-9]+==ERROR|SUMMARY:|deadly signal|Test unit written' "$log" || echo "see log")"
  fi
  printf '%-16s %12s execs  corpus %-12s %s  (%s)\n' "$stem" "${execs:-?}" "${corpus:-?}" "$verdict" "$log"
  [ "$rc" = 0 ]
}

echo "== ${#stems[@]} targets for ${seconds}s each, $jobs at a time; logs in $dir/log-*.txt"
rm -f "$dir"/rc-*
running=0
for stem in "${stems[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "-- start $stem"
  run_one "$stem" &
  running=$((running + 1))
done
wait || true

failed=0
for stem in "${stems[@]}"; do
  summary "$stem" || failed=$((failed + 1))
done
if [ "$failed" -gt 0 ]; then
  echo "== $failed of ${#stems[@]} targets failed" >&2
  exit 1
fi
echo "== all ${#stems[@]} targets clean"
