#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Safe to run again:
# packages already present are left alone, and the package lists are refreshed once per run
# only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang-format clang-tidy clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libpcre2-dev libtweeny-dev libssl-dev
  libcpp-httplib-dev libzip-dev zlib1g-dev libspdlog-dev libfmt-dev libcli11-dev
  postgresql libpq-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core libcairo2-dev
  time xvfb
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
