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
  libdbus-1-dev dbus-daemon
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core libcairo2-dev
  time xvfb chromium
  clang libclang-rt-14-dev sqlite3
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# Node.js and npm run the console's browser test; a machine may have them from elsewhere than
# Debian (with npm inside the nodejs package), so they are asked of Debian only when missing.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

# The browser test's node packages, as its package-lock.json pins them.
browser_test="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/console/browser"
install_node_packages() {
  if [ -d "$browser_test/node_modules/puppeteer-core" ] &&
     [ "$browser_test/node_modules/.package-lock.json" -nt "$browser_test/package-lock.json" ]; then
    return
  fi
  echo "install-deps: npm ci in tests/console/browser"
  # puppeteer-core drives the system's chromium and downloads no browser of its own.
  (cd "$browser_test" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  install_node_packages
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
install_node_packages
