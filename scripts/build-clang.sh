#!/usr/bin/env bash
# Configures and builds the whole tree with clang in build-clang/: the
# product, the tests, the benchmarks and the fuzz entries as libFuzzer
# programs, so that code clang refuses is caught where GCC accepts it.
# Nothing is run (scripts/test.sh runs the suite on the GCC build), so it
# compiles without optimisation or debug information, which is quickest.
# Every file clang refuses is listed (the build goes on past the first), and
# a failure ends with one line that says so.
#
#   ORVANTA_CLANG_BUILD_DIR  the build folder (build-clang/)
#   ORVANTA_JOBS             compile jobs (every core)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANTA_CLANG_BUILD_DIR:-$root/build-clang}"

fail() {
  echo "clang build failed: $1" >&2
  exit 1
}

command -v clang++ >/dev/null || fail "clang++ not found (scripts/install-deps.sh installs Debian's clang)"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DORVANTA_FUZZ=ON >/dev/null ||
    { rm -f "$build/CMakeCache.txt"; fail "configuring $build with clang (the CMake errors are above)"; }
fi
cmake --build "$build" --parallel "${ORVANTA_JOBS:-$(nproc)}" -- -k 0 ||
  fail "clang refuses code that GCC builds (the compiler errors are above, each after a FAILED line)"
echo "clang build passed: $build"
