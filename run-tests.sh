#!/usr/bin/env bash
# Builds vorndis and runs every test twice: in a debug build (build/) and in a
# build with the address and undefined-behaviour sanitizers (build-asan/).
# As root it installs the Debian packages it needs; otherwise it names them.
set -euo pipefail
cd "$(dirname "$0")"

# cmake g++ libgtest-dev make build and run the tests; libcapstone-dev serves
# the comparison with the capstone decoder, clang and libclang-rt-14-dev the
# fuzz targets, groff-base the check of the manual page, clang-format and
# clang-tidy the style and static checks.
PACKAGES=(cmake g++ libgtest-dev make libcapstone-dev clang libclang-rt-14-dev groff-base clang-format clang-tidy)

source tools/install-packages.sh

build_and_test() {
  local dir=$1
  shift
  echo "=== $dir: configure, build, test"
  cmake -S . -B "$dir" -DVORNDIS_WERROR=ON "$@"
  cmake --build "$dir" -j "$(nproc)"
  ctest --test-dir "$dir" --output-on-failure -j2
}

install_packages "${PACKAGES[@]}"
export UBSAN_OPTIONS=print_stacktrace=1
build_and_test build -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
tools/check-style.sh build
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DVORNDIS_SANITIZE=ON

# The fuzz targets, about a minute in all; any finding fails.
echo "=== fuzz targets"
fuzz/run-fuzzers.sh build-fuzz

# --- documentation and package: the manual page, the .deb, the installed program ---
# groff (Debian package groff-base) formats the manual page; any warning fails.
# The Debian package is built by CPack in build-pkg/ and unpacked into a
# temporary root, and the program it installs must write every example of
# README.md; `cmake --install` into a temporary prefix must give the same files.
check_manual_page() {
  echo "=== docs/vorndis.1: groff -ww -z -man"
  local warnings
  warnings=$(groff -ww -z -man docs/vorndis.1 2>&1)
  [ -z "$warnings" ] || { echo "$warnings" >&2; echo "docs/vorndis.1 has formatting warnings." >&2; exit 1; }
}

check_installed() {
  local root=$1
  [ -x "$root/usr/bin/vorndis" ] || { echo "no usr/bin/vorndis in $root" >&2; exit 1; }
  cmp docs/vorndis.1 "$root/usr/share/man/man1/vorndis.1"
  docs/readme-examples.sh --check "$root/usr/bin/vorndis"
}

check_package() {
  echo "=== build-pkg: the Debian package and the installed program"
  cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DVORNDIS_TESTS=OFF
  cmake --build build-pkg -j "$(nproc)"
  rm -f build-pkg/vorndis_*.deb
  (cd build-pkg && cpack -G DEB)
  local deb staging
  deb=$(ls build-pkg/vorndis_*.deb)
  dpkg-deb --info "$deb"
  staging=$(mktemp -d)
  dpkg-deb -x "$deb" "$staging/deb"
  check_installed "$staging/deb"
  cmake --install build-pkg --prefix "$staging/prefix/usr"
  check_installed "$staging/prefix"
  rm -rf "$staging"
}

check_manual_page
check_package
# --- end of the documentation and package checks ---
echo "All tests passed, also under the sanitizers."
