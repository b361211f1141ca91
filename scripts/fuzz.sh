#!/usr/bin/env bash
# Runs every libFuzzer target for a while, each from its seed corpus.
# usage: scripts/fuzz.sh BUILD_FUZZ_DIR SECONDS_PER_TARGET
set -euo pipefail
dir=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
for target in "$dir"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); stem=${name#fuzz_}
  work="$dir/corpus-$stem"; mkdir -p "$work"
  seeds="$here/fuzz/corpus/$stem"
  echo "== $name for ${seconds}s"
  if [ -d "$seeds" ]; then
    "$target" -max_total_time="$seconds" -max_len=1048576 "$work" "$seeds"
  else
    "$target" -max_total_time="$seconds" -max_len=1048576 "$work"
  fi
done
