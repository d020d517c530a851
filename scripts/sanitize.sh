#!/usr/bin/env bash
# Builds the product and its tests with clang, AddressSanitizer (with its
# leak check) and UndefinedBehaviorSanitizer in build-sanitize/ and runs the
# whole suite there with ctest. A test fails on the first report: an invalid
# access, undefined behaviour, or memory still unreachable at its exit.
# Reports of Debian's libraries that are not ours are named in
# tests/sanitizers/ (lsan.supp, ubsan.supp).
#
#   ORVANTA_SANITIZE_BUILD_DIR  the build folder (build-sanitize/)
#   ORVANTA_JOBS                compile jobs (every core)
#   ORVANTA_TEST_JOBS           tests run side by side (at most 8: each
#                               sanitized test takes several times the memory)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANTA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/install-deps.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
    -DORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --parallel "${ORVANTA_JOBS:-$(nproc)}"

jobs="${ORVANTA_TEST_JOBS:-$(nproc)}"
if [ "$jobs" -gt 8 ]; then
  jobs=8
fi
supp="$root/tests/sanitizers"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 900
