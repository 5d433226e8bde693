#!/bin/bash
# Prepares the stand-in object manager's lists under a system root: the
# class hierarchy and the registration lines of the REG files given, or of
# every provider module built in BUILD_DIR (each module's build directory
# holds its *.reg beside the module; the list names the modules by their
# full paths).
#   scripts/cimom-root.sh BUILD_DIR ROOT [REG...]
set -euo pipefail
bin=$1
root=$2
shift 2
om=$(cd "$bin/platform/cimom" && pwd)
etc=$root/etc/kavcimom
mkdir -p "$etc" "$root/var/run"
cp "$om/classes" "$etc/classes"
: > "$etc/providers.reg"
while IFS= read -r reg; do
  dir=$(cd "$(dirname "$reg")" && pwd)
  awk -v d="$dir" '/^[ \t]*(#|$)/ { print; next } { if ($5 !~ /^\//) $5 = d "/" $5; print }' "$reg" >> "$etc/providers.reg"
done < <(if [ $# -gt 0 ]; then printf '%s\n' "$@"; else find "$bin" -name '*.reg' -not -path '*/CMakeFiles/*' | sort; fi)
