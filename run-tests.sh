#!/usr/bin/env bash
# Builds vorndis and runs every test twice: in a debug build (build/) and in a
# build with the address and undefined-behaviour sanitizers (build-asan/).
# As root it installs the Debian packages it needs; otherwise it names them.
set -euo pipefail
cd "$(dirname "$0")"

# cmake g++ libgtest-dev make build and run the tests; the rest serve tests
# that compare the decoder with the capstone library and clang builds.
PACKAGES=(cmake g++ libgtest-dev make libcapstone-dev clang libclang-rt-14-dev)

missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
    fi
  done
}

install_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "No dpkg-query here: make sure these are installed: ${PACKAGES[*]}" >&2
    return
  fi
  local missing
  mapfile -t missing < <(missing_packages "${PACKAGES[@]}")
  [ "${#missing[@]}" -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

build_and_test() {
  local dir=$1
  shift
  echo "=== $dir: configure, build, test"
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$(nproc)"
  ctest --test-dir "$dir" --output-on-failure -j2
}

install_packages
export UBSAN_OPTIONS=print_stacktrace=1
build_and_test build -DCMAKE_BUILD_TYPE=Debug
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DVORNDIS_SANITIZE=ON
echo "All tests passed, also under the sanitizers."
