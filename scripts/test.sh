#!/usr/bin/env bash
# Sets everything up and runs every test: installs the packages, builds the normal and the
# sanitizer (address + undefined behaviour) configurations, runs the test suite under both,
# checks the formatting, and has the game play a new player's day by itself.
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

echo "== autoplay"
# A new player's whole day against the embedded backend; a failure to finish it, or a wallet that
# disagrees with the backend, fails the tests.
data_dir="$(mktemp -d)"
trap 'rm -rf "$data_dir"' EXIT
if ! build/dev/src/tarrowin --headless --autoplay --seed 1 --data-dir "$data_dir"; then
  echo "autoplay failed; the game's log follows" >&2
  tail -n 40 "$data_dir/tarrowin.log" >&2 || true
  exit 1
fi
