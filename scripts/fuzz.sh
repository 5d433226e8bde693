#!/bin/bash
# Builds the fuzz configuration and runs every fuzz target for SECONDS
# each, from its seed corpus: scripts/fuzz.sh SECONDS
# (make test runs each for a short bounded time; this is for longer runs
# by hand). Targets run side by side, KAV_JOBS at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS" >&2
  exit 2
fi
seconds=$1
jobs=${KAV_JOBS:-$(nproc)}
scripts/build.sh fuzz
export KAV_FUZZ_SECONDS=$seconds
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build/fuzz
exec ctest -L fuzz --output-on-failure -j "$jobs" --timeout $((seconds + 300))
