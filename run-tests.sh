#!/usr/bin/env bash
# Builds vorndis and runs every test: in a debug build (build/), in a build
# with the address and undefined-behaviour sanitizers (build-asan/), in the
# optimised, statically linked build that is installed and packaged
# (build-release/), and once more compiled with clang (build-clang/).
# Warnings are errors in all of them.
# As root it installs the Debian packages it needs; otherwise it names them.
set -euo pipefail
cd "$(dirname "$0")"

# cmake g++ libgtest-dev make build and run the tests; libcapstone-dev serves
# the comparison with the capstone decoder, clang and libclang-rt-14-dev the
# fuzz targets, groff-base the check of the manual pages, clang-format and
# clang-tidy the style and static checks, libcli11-dev vorn's command line,
# python3 the flow benchmark's scorer, chromium, chromium-driver and
# python3-selenium the test of the HTML page in a real browser.
PACKAGES=(cmake g++ libgtest-dev make libcli11-dev libcapstone-dev clang libclang-rt-14-dev groff-base clang-format
          clang-tidy python3 chromium chromium-driver python3-selenium)

source tools/install-packages.sh

# Each build gets every option it depends on, every time: CMake keeps the
# values of an earlier configure (run-example.sh configures build-release
# without the tests), and a run that finds no tests fails.
build_and_test() {
  local dir=$1
  shift
  echo "=== $dir: configure, build, test"
  cmake -S . -B "$dir" -DVORNDIS_WERROR=ON -DVORNDIS_TESTS=ON "$@"
  cmake --build "$dir" -j "$(nproc)"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j2
}

install_packages "${PACKAGES[@]}"
export UBSAN_OPTIONS=print_stacktrace=1
build_and_test build -DCMAKE_BUILD_TYPE=Debug -DVORNDIS_SANITIZE=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
tools/check-style.sh build
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DVORNDIS_SANITIZE=ON
build_and_test build-release -DCMAKE_BUILD_TYPE=Release -DVORNDIS_SANITIZE=OFF
build_and_test build-clang -DCMAKE_BUILD_TYPE=Debug -DVORNDIS_SANITIZE=OFF -DCMAKE_CXX_COMPILER=clang++

# The fuzz targets, about a minute in all; any finding fails.
echo "=== fuzz targets"
fuzz/run-fuzzers.sh build-fuzz

# --- documentation and package: the manual page, the .deb, the installed program ---
# groff (Debian package groff-base) formats the manual page; any warning fails.
# The Debian package is built by CPack in build-release/ and unpacked into a
# temporary root, and the program it installs must write every example of
# README.md; `cmake --install` into a temporary prefix must give the same files.
check_manual_page() {
  local page warnings
  for page in docs/vorndis.1 docs/vorn.1; do
    echo "=== $page: groff -ww -z -man"
    warnings=$(groff -ww -z -man "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$warnings" >&2; echo "$page has formatting warnings." >&2; exit 1; }
  done
}

check_installed() {
  local root=$1
  local program
  for program in vorndis vorn; do
    [ -x "$root/usr/bin/$program" ] || { echo "no usr/bin/$program in $root" >&2; exit 1; }
    cmp "docs/$program.1" "$root/usr/share/man/man1/$program.1"
  done
  docs/readme-examples.sh --check "$root/usr/bin/vorndis"
}

check_package() {
  echo "=== build-release: the Debian package and the installed program"
  rm -f build-release/vorndis_*.deb
  (cd build-release && cpack -G DEB)
  local deb staging
  deb=$(ls build-release/vorndis_*.deb)
  dpkg-deb --info "$deb"
  staging=$(mktemp -d)
  dpkg-deb -x "$deb" "$staging/deb"
  check_installed "$staging/deb"
  cmake --install build-release --prefix "$staging/prefix/usr"
  check_installed "$staging/prefix"
  rm -rf "$staging"
}

check_manual_page
check_package
# --- end of the documentation and package checks ---
echo "All tests passed, also under the sanitizers."
