#!/bin/bash
# The suite at rest: every module loaded by the stand-in object manager on
# the default simulated server, real clock, left alone. Reports the CPU it
# costs per minute once loaded and its resident memory over the time, with
# the simulator's backends installed (--simulated 1) and without them (the
# same root, devices and clock left to the system, as on a host without a
# simulator). A benchmark: nothing is asserted.
#   idle_bench.sh BUILD_DIR [SECONDS]   (default $KAV_IDLE_SECONDS, else 120)
set -euo pipefail
bin=$(cd "$1" && pwd)
secs=${2:-${KAV_IDLE_SECONDS:-120}}
here=$(cd "$(dirname "$0")/../../.." && pwd)
settle=60 # the first polls: every module loaded and through its first work
step=10
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && timeout 20 tail --pid="$p" -f /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
tck=$(getconf CLK_TCK)

start() { # NAME [kavcimom options]: lays out a root and starts the object manager on it
  local name=$1 root=$work/$1
  shift
  "$bin/sim/kavsim" layout "$root" >/dev/null
  "$here/scripts/cimom-root.sh" "$bin" "$root"
  mkdir -p "$root/tmp"
  (cd "$root/tmp" && KAV_ROOT=$root "$bin/platform/cimom/kavcimom" --daemon --quiet --pidfile "$root/pid" "$@" >/dev/null 2>&1)
  pids+=("$(cat "$root/pid")")
}
sample() { # PID: CPU ticks and resident kB
  echo "$(awk '{print $14 + $15}' "/proc/$1/stat") $(awk '/^VmRSS/ {print $2}' "/proc/$1/status")"
}

start with --simulated 1
start without
echo "idle for $secs s after a start-up of $settle s, sampled every $step s"
declare -A first last peak
for ((t = 0; t <= settle + secs; t += step)); do
  i=0
  for name in with without; do
    read -r cpu rss <<<"$(sample "${pids[$i]}")"
    if [ "$t" -eq "$settle" ]; then first[$name]="$cpu $rss"; fi
    last[$name]="$cpu $rss"
    if [ "$t" -ge "$settle" ] && [ "$rss" -gt "${peak[$name]:-0}" ]; then peak[$name]=$rss; fi
    i=$((i + 1))
  done
  [ "$t" -lt $((settle + secs)) ] && sleep "$step"
done
for name in with without; do
  read -r c0 r0 <<<"${first[$name]}"
  read -r c1 r1 <<<"${last[$name]}"
  awk -v n="$name" -v c0="$c0" -v c1="$c1" -v r0="$r0" -v r1="$r1" -v p="${peak[$name]}" -v s="$secs" -v tck="$tck" 'BEGIN {
    perMin = (c1 - c0) / tck * 60 / s
    printf "%-8s simulator backends: %.3f s CPU per minute (%.3f%% of one core); RSS %.1f MB after start-up, %.1f MB after %d s more (peak %.1f MB)\n",
      n, perMin, perMin / 60 * 100, r0 / 1024, r1 / 1024, s, p / 1024 }'
done
echo "provider modules loaded (with the simulator): $(awk '/Provider\.so$/ {print $6}' "/proc/${pids[0]}/maps" | sort -u | wc -l)"
