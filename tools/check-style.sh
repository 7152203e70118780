#!/usr/bin/env bash
# Checks the formatting (.clang-format) and the static checks (.clang-tidy)
# of the project's sources; any finding fails. Needs clang-format and
# clang-tidy (Debian packages of those names) and a build directory
# configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON.
# Usage: tools/check-style.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

for tool in clang-format clang-tidy run-clang-tidy; do
  command -v "$tool" >/dev/null || { echo "Please install clang-format and clang-tidy (Debian packages)." >&2; exit 1; }
done
[ -f "$build_dir/compile_commands.json" ] || {
  echo "No $build_dir/compile_commands.json: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON." >&2
  exit 1
}

echo "=== clang-format --dry-run --Werror"
mapfile -t formatted < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${formatted[@]}"

# The library, the mains and the tests; the fuzz targets are built apart,
# with other flags, and are not in the compile database.
echo "=== clang-tidy"
mapfile -t checked < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
output=$(run-clang-tidy -p "$build_dir" -quiet -j 2 "${checked[@]}" 2>&1) || {
  echo "$output" | grep -E -A4 'warning:|error:' >&2 || echo "$output" >&2
  echo "clang-tidy has findings." >&2
  exit 1
}
echo "Style and static checks passed."
