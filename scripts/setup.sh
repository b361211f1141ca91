#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, by name, and only
# those that are missing. Runs apt-get as root or through sudo; otherwise prints the
# exact command to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  clang libclang-rt-14-dev
  libpugixml-dev libicu-dev libcurl4-openssl-dev
  zlib1g-dev liblzma-dev liblz4-dev xz-utils
  libpng-dev libjpeg62-turbo-dev libgif-dev libcairo2-dev libfreetype-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev fonts-dejavu-core
  libcli11-dev nlohmann-json3-dev libcpp-httplib-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  # bench/side_by_side.py times libplist's plistutil beside ovp.
  libplist-utils
  chromium nodejs npm
)

# Packages whose program may already come from elsewhere: a Node.js that bundles its
# own npm (installing Debian's npm beside it conflicts) counts as having both.
provided_by_program() {
  case "$1" in
    nodejs) command -v node >/dev/null 2>&1 ;;
    npm) command -v npm >/dev/null 2>&1 ;;
    *) return 1 ;;
  esac
}

missing=()
for package in "${packages[@]}"; do
  if provided_by_program "$package"; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

command=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  runner=(sudo)
else
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: install them with:" >&2
  echo "  sudo apt-get update && sudo ${command[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${runner[@]}" apt-get update -qq
"${runner[@]}" "${command[@]}"
