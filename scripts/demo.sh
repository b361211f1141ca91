#!/usr/bin/env bash
# The main job on the bundled example: serves the example bundle's pages as a web preview on a
# fresh device root (emptied first) and prints the address; runs until interrupted (Ctrl-C).
# usage: scripts/demo.sh OVP_BINARY DEVICE_ROOT
set -euo pipefail
ovp=$1
root=$2
here=$(cd "$(dirname "$0")/.." && pwd)
case "$root" in ""|/) echo "demo: refusing to empty the device root \"$root\"" >&2; exit 1 ;; esac
rm -rf "$root"
mkdir -p "$root"
echo "demo: previewing examples/ExamplePrefs on the device root $root" >&2
exec "$ovp" preview "$here/examples/ExamplePrefs" --root "$root" --port "${DEMO_PORT:-8765}" \
  --standins "$here/examples/ExamplePrefs/standins.plist"
