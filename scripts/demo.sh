#!/usr/bin/env bash
# The main job on the bundled example: shows the example bundle's root page.
# usage: scripts/demo.sh OVP_BINARY DEVICE_ROOT
set -euo pipefail
ovp=$1
root=$2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root"
"$ovp" plist show "$here/examples/ExamplePrefs/Resources/Root.plist"
