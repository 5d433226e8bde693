#!/bin/bash
# The main job: lays out the built-in simulated server and runs the system
# on it, showing what each part reads.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh i386 >/dev/null
bin=build/i386
root=$PWD/build/run-root
"$bin/sim/kavsim" layout "$root"
"$bin/sim/kavsim" show "$root"
echo
KAV_ROOT=$root "$bin/demo/kavdemo" "$root"
