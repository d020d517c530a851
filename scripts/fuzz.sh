#!/usr/bin/env bash
# Builds one fuzz entry of tests/fuzz/ with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in its own tree and runs it for SECONDS.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: one of tests/fuzz/TARGET_fuzz.cpp (migration, line, project,
#   image, modbus, slave, plc_image, flowchart, state_diagram, chat_reply,
#   answers, node_templates, chat_history)
#
# The tree is build-fuzz/ (ORVANTA_FUZZ_BUILD_DIR overrides it). The seed
# corpus tests/fuzz/corpus/TARGET/ is only read; inputs the fuzzer finds go
# to build-fuzz/corpus/TARGET/, and a crashing input to
# build-fuzz/artifacts/TARGET/ (add it to the seed corpus once it is mended,
# so the replay test in the normal build keeps it from coming back).
#
# scripts/build-clang.sh builds the whole tree with clang, these entries
# included, without the sanitizers.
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
if [ ! -f "$root/tests/fuzz/${target}_fuzz.cpp" ]; then
  echo "unknown fuzz target: $target (one of: $(cd "$root/tests/fuzz" && ls -- *_fuzz.cpp | sed 's/_fuzz\.cpp$//' | tr '\n' ' '))" >&2
  exit 2
fi
case "$seconds" in
  ''|*[!0-9]*) echo "SECONDS must be a whole number: $seconds" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found (scripts/install-deps.sh installs Debian's clang and libclang-rt-dev, which bring libFuzzer)" >&2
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

export UBSAN_OPTIONS="suppressions=$root/tests/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
# AddressSanitizer holds back 256 MB of freed memory by default to catch a
# late use of it; the entries that build windows free a great deal per input,
# so a smaller hold-back keeps a long run's memory at what the entry itself
# needs while a use soon after the free is still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:quarantine_size_mb=64}"
export QT_QPA_PLATFORM=offscreen
# The dictionaries let mutations build whole tokens of the instruction
# language, of Mermaid and of the JSON documents the readers expect.
dict=()
case "$target" in
  migration|line) dict=(-dict="$root/tests/fuzz/program_text.dict") ;;
  flowchart|state_diagram) dict=(-dict="$root/tests/fuzz/mermaid.dict") ;;
  project|chat_reply|answers|node_templates|chat_history) dict=(-dict="$root/tests/fuzz/json.dict") ;;
esac
cd "$build"
exec "$build/tests/fuzz/fuzz_$target" "${dict[@]}" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$work" "$seeds"
