#!/usr/bin/env bash
# Sets everything up and runs every test: installs the packages, starts a throwaway PostgreSQL,
# builds the normal and the sanitizer (address + undefined behaviour) configurations, runs the test
# suite under both, checks the formatting, has the game play a new player's day by itself, and runs
# every libFuzzer target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# The storage tests need PostgreSQL: the rest of this script runs again inside a throwaway cluster
# (started and deleted by scripts/pg-test-cluster.sh, which sets TARROWIN_TEST_POSTGRES), or against
# the server TARROWIN_TEST_POSTGRES already names. When no server can be had, that script says why
# and the tests fail. Durability is no part of what they check, so the cluster skips its syncs.
if [ -z "${TARROWIN_TEST_INSIDE_CLUSTER:-}" ]; then
  scripts/install-deps.sh
  export TARROWIN_TEST_INSIDE_CLUSTER=1
  exec scripts/pg-test-cluster.sh run -c fsync=off -- scripts/test.sh "$@"
fi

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

echo "== fuzz"
# The content readers over their corpora and a short run each; a crash fails the tests.
scripts/fuzz.sh --all 10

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

echo "== fuzzing"
# Every libFuzzer target over its seed corpus (the inputs that once crashed among them), then 10 s
# of fuzzing each; a crash, a hang or runaway memory fails the tests.
scripts/fuzz.sh --all 10
