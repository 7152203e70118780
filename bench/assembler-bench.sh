#!/usr/bin/env bash
# The assembler against vorndis: instruction counts (valgrind's callgrind,
# repeatable) of vorndis writing the "Disassemble all" output of a random
# and of a plausible 64 KB image, and of bench/assemble_file reading that
# output back. Needs cmake, g++, make, python3 and valgrind. Option: --work
# DIR (default build-bench/images).
set -euo pipefail
cd "$(dirname "$0")/.."
work=build-bench/images
[ "${1:-}" = --work ] && work=$2

for tool in cmake g++ make python3 valgrind; do
  command -v "$tool" >/dev/null || { echo "Please install $tool (Debian package: ${tool/g++/g++})." >&2; exit 1; }
done
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORNDIS_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
mkdir -p "$work"
bench=$(pwd)/bench
build=$(pwd)/build-bench
cd "$work"
python3 - "$bench" <<'PY'
import random, sys
sys.path.insert(0, sys.argv[1])
from plausible import plausible_image
open("RAND64K.BIN", "wb").write(random.Random(6809).randbytes(65536))
open("CODE64K.BIN", "wb").write(plausible_image(65536, 6812))
PY

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,
}

printf '%-8s %10s %16s %16s %7s\n' image "text bytes" "vorndis writes" "assembler reads" ratio
for image in RAND64K CODE64K; do
  written=$(instructions "$build/vorndis" "$image/C:0,N,N")
  read=$(instructions "$build/assemble_file" "$image.ASM")
  printf '%-8s %10s %16s %16s %7s\n' "$image" "$(stat -c %s "$image.ASM")" "$written" "$read" \
    "$(python3 -c "print(f'{$read / $written:.2f}')")"
done
