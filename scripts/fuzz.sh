#!/usr/bin/env bash
# Builds one fuzz entry of tests/fuzz/ with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in its own tree and runs it for SECONDS.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: migration line project image modbus slave
#
# The tree is build-fuzz/ (ORVANTA_FUZZ_BUILD_DIR overrides it). The seed
# corpus tests/fuzz/corpus/TARGET/ is only read; inputs the fuzzer finds go
# to build-fuzz/corpus/TARGET/, and a crashing input to
# build-fuzz/artifacts/TARGET/ (add it to the seed corpus once it is mended,
# so the replay test in the normal build keeps it from coming back).
#
# The same configure builds the product with clang:
#   CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja && cmake --build build-clang
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANTA_FUZZ_BUILD_DIR:-$root/build-fuzz}"

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target="$1"
seconds="$2"
shift 2
case "$target" in
  migration|line|project|image|modbus|slave) ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
case "$seconds" in
  ''|*[!0-9]*) echo "SECONDS must be a whole number: $seconds" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found; Debian's clang package (with libclang-rt-14-dev) provides it and libFuzzer" >&2
  exit 2
fi

sanitizers="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DORVANTA_FUZZ=ON -DORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
fi
# Several fuzzers are often built and run side by side: a modest -j.
cmake --build "$build" --parallel "${ORVANTA_FUZZ_JOBS:-8}" --target "fuzz_$target"

seeds="$root/tests/fuzz/corpus/$target"
work="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$work" "$artifacts"

export UBSAN_OPTIONS="suppressions=$root/tests/fuzz/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# The program-text dictionary lets mutations build whole tokens of the
# instruction language.
dict=()
case "$target" in
  migration|line) dict=(-dict="$root/tests/fuzz/program_text.dict") ;;
esac
cd "$build"
exec "$build/tests/fuzz/fuzz_$target" "${dict[@]}" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$work" "$seeds"
