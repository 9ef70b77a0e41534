#!/usr/bin/env bash
# Sets everything up and runs every test: installs the packages, builds the normal and the
# sanitizer (address + undefined behaviour) configurations, runs the test suite under both,
# checks the formatting, and runs the game headless for a few seconds of game time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs="$(nproc 2>/dev/null || echo 2)"

for preset in dev asan; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
  echo "== tests ($preset)"
  ctest --preset "$preset" --parallel "$jobs"
done

echo "== formatting"
mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "formatting: run clang-format -i on the files above" >&2
  exit 1
fi
echo "formatting: ${#sources[@]} files follow .clang-format"

echo "== headless run"
data_dir="$(mktemp -d)"
trap 'rm -rf "$data_dir"' EXIT
build/dev/src/tarrowin --headless --frames 600 --data-dir "$data_dir"
echo "headless run: 600 frames, exit 0"
