#!/usr/bin/env bash
# Builds a Release vorndis (build-bench/) and times it on random images of
# 8 KB, 64 KB and 1 MB and on the example image, in the three modes, with and
# without listing. Needs cmake, g++, make and python3. Options: --repeats N,
# --work DIR (default build-bench/images).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in cmake g++ make python3; do
  command -v "$tool" >/dev/null || { echo "Please install $tool (Debian package: ${tool/g++/g++})." >&2; exit 1; }
done

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORNDIS_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
python3 bench/bench.py build-bench/vorndis build-bench/run_timed "$@"
