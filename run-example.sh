#!/usr/bin/env bash
# Builds vorndis and vorn (Release, in build-release/) and disassembles the
# example image examples/DEMO.BIN, a small 6809 program at 16'1000, in each
# of the three modes of vorndis, then with vorn's flow mode, the example's
# hints file, cross-references and the HTML page. The /C: answers on the
# command line answer the console questions, so no input is needed. The
# outputs stay in build-release/example/.
# As root it installs the Debian packages it needs; otherwise it names them.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make libcli11-dev)

source tools/install-packages.sh

install_packages "${PACKAGES[@]}"
# Every option this build needs is given each time: CMake keeps what an
# earlier configure set (run-tests.sh builds the tests in the same folder).
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVORNDIS_TESTS=OFF -DVORNDIS_SANITIZE=OFF \
  -DVORNDIS_WERROR=OFF >/dev/null
cmake --build build-release -j "$(nproc)" >/dev/null
vorndis=$PWD/build-release/vorndis
vorn=$PWD/build-release/vorn

work=build-release/example
rm -rf "$work"
mkdir -p "$work"
cp examples/DEMO.BIN "$work"/
cd "$work"

failures=0
# Runs vorndis and shows the console and the output file (its CR LF line ends
# shown as plain line ends). Arguments: a title, the output file name, then
# the command-line words.
show_run() {
  local title=$1 output=$2 status=0 word shown=
  shift 2
  for word in "$@"; do
    case $word in *"'"*) shown+=" \"$word\"" ;; *) shown+=" $word" ;; esac
  done
  printf '\n===== %s\n$ vorndis%s\n' "$title" "$shown"
  "$vorndis" "$@" | tr -d '\r' || status=$?
  [ "$status" -eq 0 ] || { echo "(exit status $status)"; failures=$((failures + 1)); }
  if [ -f "$output" ]; then
    printf -- '----- %s\n' "$output"
    tr -d '\r' <"$output"
  fi
}

show_run "One pass, listing" ONEPASS.LST DEMO "ONEPASS/L/C:16'1000,Y"
show_run "Disassemble all" ALL.ASM DEMO "ALL/O/C:16'1000,N,N"
show_run "Detect program and data areas" AREAS.ASM DEMO "AREAS/O/C:16'1000,N,Y"

printf '\n===== vorn: the code found from the entry points, with hints and cross-references\n'
printf '$ vorn dis -a 0x1000 --hints DEMO.hints --xref --html DEMO.html DEMO.BIN\n'
cp ../../examples/DEMO.hints .
"$vorn" dis -a 0x1000 --hints DEMO.hints --xref --html DEMO.html DEMO.BIN || failures=$((failures + 1))

printf '\n===== Summary\n'
printf 'Programs: %s and %s\n' "$vorndis" "$vorn"
printf 'Written in %s/:\n' "$PWD"
printf '  ONEPASS.LST  vorndis, one pass, listing\n'
printf '  ALL.ASM      vorndis, disassemble all\n'
printf '  AREAS.ASM    vorndis, program and data areas\n'
printf '  DEMO.html    vorn, flow mode with hints and cross-references (its source went to the screen above)\n'
printf 'Open DEMO.html in a browser to see the listing with its map.\n'
[ "$failures" -eq 0 ] || { echo "$failures of the runs failed." >&2; exit 1; }
