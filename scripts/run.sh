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

# The probe programs, on the rack server and on a Tarnwick blade.
blade=$PWD/build/run-root-blade
"$bin/sim/kavsim" layout "$blade" --profile blade >/dev/null
for r in "$root" "$blade"; do
  echo
  echo "== probe programs on $(basename "$r")"
  for p in bmcaddrquery mk10ornewer; do
    rc=0
    out=$(KAV_ROOT=$r "$bin/common/ManagedResourceInterfaces/SmBios/$p") || rc=$?
    echo "$p: output \"$out\", exit status $rc"
  done
done

# The agent proxy daemon is an x86-64 program: only its targets are built.
echo
echo "== The agent proxy daemon"
scripts/build.sh x86_64 tokd qov_esxcli tokd_demo >/dev/null
build/x86_64/tokd/tests/tokd_demo

# The object manager with the provider modules built so far.
scripts/cimom-demo.sh "$bin" "$root"
