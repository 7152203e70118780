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

# vorn dis writing the text and vorn asm reading it back, the whole
# programs: instructions (callgrind), peak memory (GNU time's maximum
# resident set) and the median of interleaved timing pairs, so that a
# loaded machine slows both alike.
echo
printf '%-8s %14s %14s %10s %10s %10s %10s\n' image "dis instr" "asm instr" "dis KB" "asm KB" "dis ms" "asm ms"
for image in RAND64K CODE64K; do
  dis=("$build/vorn" dis -m all -a 0 -o "$image.vorn.asm" "$image.BIN")
  asm=("$build/vorn" asm -o "$image.vorn.bin" "$image.vorn.asm")
  "${dis[@]}"
  disInstructions=$(instructions "${dis[@]}")
  asmInstructions=$(instructions "${asm[@]}")
  disPeak=$(/usr/bin/time -f %M "${dis[@]}" 2>&1 >/dev/null | tail -n 1)
  asmPeak=$(/usr/bin/time -f %M "${asm[@]}" 2>&1 >/dev/null | tail -n 1)
  read -r disMs asmMs < <(python3 - "${#dis[@]}" "${dis[@]}" "${asm[@]}" <<'PY'
import statistics, subprocess, sys, time
n = int(sys.argv[1])
commands = [sys.argv[2:2 + n], sys.argv[2 + n:]]
times = [[], []]
for _ in range(21):
    for which, command in enumerate(commands):
        start = time.perf_counter()
        subprocess.run(command, check=True)
        times[which].append((time.perf_counter() - start) * 1000)
print(f"{statistics.median(times[0]):.2f} {statistics.median(times[1]):.2f}")
PY
)
  printf '%-8s %14s %14s %10s %10s %10s %10s\n' "$image" "$disInstructions" "$asmInstructions" "$disPeak" "$asmPeak" \
    "$disMs" "$asmMs"
done

# Large and odd sources: a chain of 200 000 definitions each naming the
# next (N0 = N1, ..., the last a number), and 63 MB sources of one-byte
# instruction lines and of the text above repeated: seconds and peak
# memory against the source's size.
python3 - <<'PY'
count = 200000
with open("CHAIN.asm", "w") as f:
    f.write("\t.LOC\t16'1000\n\t.16\tN0\n")
    for i in range(count - 1):
        f.write(f"N{i}\t=\tN{i + 1}\n")
    f.write(f"N{count - 1}\t=\t16'1234\n")
size = 63 * 1024 * 1024
lines = "\tNOP\n\tCLR\tA\n\tRET\n"
with open("SHORT63M.asm", "w") as f:
    f.write("\t.LOC\t16'0\n" + lines * (size // len(lines)))
text = open("RAND64K.vorn.asm").read()
body = text[:text.index("\t.END")]
with open("TEXT63M.asm", "w") as f:
    f.write(body * (size // len(body)) + "\t.END\n")
PY
echo
printf '%-12s %12s %10s %12s %8s\n' source bytes seconds "peak KB" "peak/size"
for source in CHAIN SHORT63M TEXT63M; do
  read -r seconds peak < <(/usr/bin/time -f '%e %M' "$build/vorn" asm -o "$source.bin" "$source.asm" 2>&1 >/dev/null | tail -n 1)
  bytes=$(stat -c %s "$source.asm")
  printf '%-12s %12s %10s %12s %8s\n' "$source" "$bytes" "$seconds" "$peak" \
    "$(python3 -c "print(f'{$peak * 1024 / $bytes:.2f}')")"
done
