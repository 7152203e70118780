#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each one for a bounded time, starting from the seed
# corpus in fuzz/corpus/. Fails on the first crash or finding; the input that
# caused it is kept in <build dir>/findings/.
#
#   fuzz/run-fuzzers.sh [build dir]        about a minute in all (CI)
#   FUZZ_SECONDS=1200 FUZZ_WORKERS=4 fuzz/run-fuzzers.sh
#                                          20 minutes per target, 4 processes each
#
# FUZZ_SECONDS  seconds per target (default 20)
# FUZZ_WORKERS  parallel fuzzing processes per target (default 1)
# FUZZ_TARGETS  the targets to run (default: every fuzz/NAME_fuzzer.cpp)
# FUZZ_CORPUS   where the grown corpus is kept between runs (default: a fresh
#               temporary directory, so the checked-in seeds never change)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-fuzz}")
seconds=${FUZZ_SECONDS:-20}
workers=${FUZZ_WORKERS:-1}
default_targets=$(cd "$root/fuzz" && ls ./*_fuzzer.cpp | sed 's|^\./||; s|_fuzzer\.cpp$||' | tr '\n' ' ')
targets=${FUZZ_TARGETS:-$default_targets}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

corpus=${FUZZ_CORPUS:-$(mktemp -d)}
[ -n "${FUZZ_CORPUS:-}" ] || trap 'rm -rf "$corpus"' EXIT
mkdir -p "$build/findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

max_len() {
  case $1 in
    decoder) echo 64 ;;       # short byte strings: a few instructions
    whole_run) echo 4096 ;;
    area) echo 16384 ;;       # room for images that wrap past 16'FFFF
    flow) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

for target in $targets; do
  mkdir -p "$corpus/$target"
  echo "=== $target: $seconds s, $workers process(es)"
  options=(-max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$build/findings/$target-")
  [ "$workers" -gt 1 ] && options+=(-fork="$workers")
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  seeds=()
  [ -d "$root/fuzz/corpus/$target" ] && seeds=("$root/fuzz/corpus/$target")
  "$build/${target}_fuzzer" "${options[@]}" "$corpus/$target" "${seeds[@]}"
done
echo "No findings."
