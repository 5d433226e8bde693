#!/bin/bash
# Installs what is missing, builds both targets and runs every test.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh || exit 1
jobs=${KAV_JOBS:-$(nproc)}
# The tests check the modes of what they make as the usual umask leaves them;
# a stricter one of the caller's would narrow them.
umask 022
configs=(i386 i386-san x86_64 x86_64-tsan fuzz)
for c in "${configs[@]}"; do
  echo "=== build $c"
  scripts/build.sh "$c" || { echo "build $c FAILED"; exit 1; }
done
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
fail=0
summary=()
for c in "${configs[@]}"; do
  echo "=== test $c"
  sel=()
  if [ "$c" = x86_64-tsan ]; then sel=(-L threads); fi
  log=build/$c/ctest-summary.log
  (cd "build/$c" && ctest --output-on-failure -j "$jobs" "${sel[@]}") 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  summary+=("$(printf '%-12s %s' "$c" "${line:-no test ran}")")
  if [ "$rc" -ne 0 ] || [ -z "$line" ]; then fail=1; fi
done
echo
echo "=== summary"
for s in "${summary[@]}"; do echo "  $s"; done
if [ $fail -ne 0 ]; then echo "SOME TESTS FAILED"; else echo "ALL TESTS PASSED"; fi
exit $fail
