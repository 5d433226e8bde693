#!/bin/bash
# Part of the main job: starts the stand-in object manager on the simulated
# server laid out at ROOT with every provider module built so far, answers
# a request through its client and, when the CIM-XML front is given, a
# query of Debian's wbemcli through the front, and stops them again.
#   scripts/cimom-demo.sh BUILD_DIR ROOT [KAVCIMXML]
set -euo pipefail
bin=$1
root=$2
front=${3:-}
om=$bin/platform/cimom
etc=$root/etc/kavcimom
mkdir -p "$etc" "$root/var/run"
cp "$om/classes" "$etc/classes"
# Each module's build directory holds its registration lines (*.reg) beside
# the module; the list names the modules by their full paths.
: > "$etc/providers.reg"
while IFS= read -r reg; do
  dir=$(cd "$(dirname "$reg")" && pwd)
  awk -v d="$dir" '/^[ \t]*(#|$)/ { print; next } { if ($5 !~ /^\//) $5 = d "/" $5; print }' "$reg" >> "$etc/providers.reg"
done < <(find "$bin" -name '*.reg' -not -path '*/CMakeFiles/*' | sort)

echo
echo "== CIM object manager: the provider modules built so far"
grep -v '^#' "$etc/providers.reg" | awk 'NF { print "  " $4 ": " $2 " in " $1 }'
pidfile=$root/var/run/kavcimom.pid
KAV_ROOT=$root "$om/kavcimom" --daemon --quiet --pidfile "$pidfile"
pid=$(cat "$pidfile")
stop() { kill "$pid" 2>/dev/null && timeout 20 tail --pid="$pid" -f /dev/null || true; }
trap stop EXIT
cli() { echo "\$ kavcimcli $*"; KAV_ROOT=$root "$om/kavcimcli" "$@" 2>&1; }
cli names root/toy Toy_ManagedElement
cli get 'root/toy:Toy_Gizmo.CreationClassName="Toy_Gizmo",Id="g1"'
cli associator-names '//toyhost/root/toy:Toy_Widget.CreationClassName="Toy_Widget",Id="1"'
cli get 'root/toy:Toy_Gizmo.CreationClassName="Toy_Gizmo",Id="g9"' || echo "(exit status $?)"

if [ -n "$front" ]; then
  port=${KAV_CIMXML_PORT:-5988}
  echo
  echo "== The CIM-XML front on loopback port $port, asked by wbemcli"
  log=$root/var/run/kavcimxml.log
  KAV_ROOT=$root "$front" --port "$port" --quiet > "$log" 2>&1 &
  fpid=$!
  stop() { kill "$fpid" 2>/dev/null; wait "$fpid" 2>/dev/null; kill "$pid" 2>/dev/null && timeout 20 tail --pid="$pid" -f /dev/null || true; }
  for _ in $(seq 50); do grep -q serving "$log" && break; kill -0 "$fpid" 2>/dev/null || break; sleep 0.1; done
  if grep -q serving "$log"; then
    wbem() { echo "\$ wbemcli $*"; wbemcli "$@" 2>&1 || true; }
    wbem ei "http://localhost:$port/root/toy:Toy_Gizmo"
    wbem ain "http://localhost:$port/root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\""
  else
    cat "$log"
  fi
fi
stop
trap - EXIT
echo "object manager stopped"
