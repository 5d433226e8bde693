#!/bin/bash
# Configures and builds one configuration: build.sh NAME [TARGET...]
#   i386        the provider target (warnings are errors)
#   i386-san    the provider target under AddressSanitizer and UBSan
#   x86_64      the daemon target and the portable code, with benchmarks
#   x86_64-tsan the portable code's threaded tests under ThreadSanitizer
#   fuzz        the fuzz targets only (x86-64, clang, libFuzzer and ASan)
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1
jobs=${KAV_JOBS:-$(nproc)}
args=(-DKAV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# A compiler cache, where one is installed, shares objects between
# configurations of the same compiler and between checkouts.
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_NOINODECACHE=1
fi
targets=()
# CMake reads a toolchain file only when it first configures a tree (and
# warns about one given again), so it is given only then.
toolchain=()
if [ ! -f "build/$name/CMakeCache.txt" ]; then toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake); fi
case "$name" in
  i386) args+=("${toolchain[@]}") ;;
  i386-san) args+=("${toolchain[@]}" -DKAV_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug) ;;
  x86_64) ;;
  x86_64-tsan) args+=(-DKAV_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug) ;;
  fuzz)
    # Everything a fuzz target links is instrumented; only the targets are built.
    san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    args+=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DKAV_FUZZ=ON
           "-DCMAKE_C_FLAGS=$san" "-DCMAKE_CXX_FLAGS=$san"
           -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined
           -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined)
    targets=(--target kav_fuzzers) ;;
  *) echo "unknown configuration $name" >&2; exit 2 ;;
esac
cmake -S . -B "build/$name" "${args[@]}" >/dev/null
shift
if [ $# -gt 0 ]; then
  targets=(--target "$@")
fi
# KAV_PROGRESS=brief shows one line of percentages for the build (and
# every warning or error in full) instead of CMake's line per step.
build=(cmake --build "build/$name" -j "$jobs" "${targets[@]}" -- --no-print-directory)
if [ "${KAV_PROGRESS:-}" = brief ]; then
  printf '  %s:' "$name"
  set +e
  "${build[@]}" 2>&1 | awk '
    /^\[ *[0-9]+%\]/ { p = substr($0, 2, index($0, "%") - 2) + 0
                        if (p >= shown + 10) { shown = p - p % 10; printf " %d%%", shown; fflush() } next }
    /Built target|^make|Scanning dependencies|^-- / { next }
    { print "\n" $0; fflush() }'
  rc=${PIPESTATUS[0]}
  set -e
  echo
  exit "$rc"
fi
"${build[@]}"
