# Sourced by run-example.sh and run-tests.sh: install_packages PACKAGE...
# installs the Debian packages that are missing when run as root (one
# apt-get update, then apt-get install -y of the missing ones); otherwise it
# names them and stops.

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
    echo "No dpkg-query here: make sure these are installed: $*" >&2
    return
  fi
  local missing
  mapfile -t missing < <(missing_packages "$@")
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
