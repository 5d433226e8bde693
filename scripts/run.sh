#!/bin/bash
# The main job: lays out the built-in simulated server and runs the system
# on it, showing what each part reads.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== Preparing: the packages the build needs, then the provider target (i386)"
echo "   (the first run builds everything: a few minutes; later runs only what changed)"
scripts/deps.sh
KAV_PROGRESS=brief scripts/build.sh i386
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
    case "$p:$rc" in
      bmcaddrquery:0) why="the block-transfer interface's address" ;;
      bmcaddrquery:254) why="-2: not a Tarnwick multi-node system, so no such interface" ;;
      bmcaddrquery:253) why="-3: no usable blade number in the processor sockets" ;;
      bmcaddrquery:252) why="-4: no SMBIOS system record" ;;
      mk10ornewer:254) why="-2: no BIOS or system record" ;;
      mk10ornewer:1) why="generation 10 or newer" ;;
      mk10ornewer:0) why="older, or another maker's server" ;;
      *:255) why="-1: the firmware tables could not be read" ;;
      *) why="see the program's description" ;;
    esac
    echo "$p: output \"$out\", exit status $rc ($why)"
  done
done

# The agent proxy daemon is an x86-64 program: only its targets are built.
# It runs on the rack server with the newer management processor.
echo
echo "== The agent proxy daemon and its tool, on the profile lumo5"
KAV_PROGRESS=brief scripts/build.sh x86_64 tokd qov_esxcli tokd_demo
lumo=$PWD/build/run-root-lumo5
"$bin/sim/kavsim" layout "$lumo" --profile lumo5 >/dev/null
build/x86_64/tokd/tests/tokd_demo "$lumo"
echo "(by hand: build/x86_64/tokd/tests/tokd_demo --serve $lumo, see docs/tokd.md)"

# The object manager with the provider modules built so far.
# Its CIM-XML front is an x86-64 program too.
KAV_PROGRESS=brief scripts/build.sh x86_64 kavcimxml
scripts/cimom-demo.sh "$bin" "$root" build/x86_64/platform/cimom/cimxml/kavcimxml

# The same modules in a real CMPI broker, when its sources are beside the project.
testsupport/sfcb/demo.sh "$bin"
