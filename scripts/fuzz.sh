#!/usr/bin/env bash
# Builds the fuzz targets (CMake preset `fuzz`: clang with libFuzzer, address and undefined-behaviour
# sanitizers, in build/fuzz) and runs them.
#
#   scripts/fuzz.sh TARGET SECONDS   one target (e.g. AssetBundleFuzzer) for a long run, starting from
#                                    its corpus in tests/fuzz-corpus/TARGET/
#   scripts/fuzz.sh --all SECONDS    every target in fuzz/CMakeLists.txt: its whole corpus, then a run
#                                    bounded to SECONDS (-max_total_time); fails on any crash
#
# New inputs the fuzzer finds go to a scratch folder (printed), never into the corpus: copy the ones
# worth keeping there by hand. A crash leaves its input in build/fuzz/crashes/ and fails the script;
# mend the fault and keep the input in the target's corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS | scripts/fuzz.sh --all SECONDS" >&2
  exit 2
}
[ $# -eq 2 ] || usage
case "$2" in '' | *[!0-9]*) usage ;; esac
seconds="$2"

mapfile -t all_targets < <(sed -n 's/^tarrowin_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
if [ "$1" = "--all" ]; then
  targets=("${all_targets[@]}")
else
  targets=("$1")
  if ! printf '%s\n' "${all_targets[@]}" | grep -qx "$1"; then
    echo "fuzz: no target '$1'; the targets are: ${all_targets[*]}" >&2
    exit 2
  fi
fi

echo "fuzz: building ${targets[*]}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}" --parallel "${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null

crashes="build/fuzz/crashes"
mkdir -p "$crashes"
scratch="$(mktemp -d)"
if [ "$1" = "--all" ]; then
  trap 'rm -rf "$scratch"' EXIT
fi

failed=()
for target in "${targets[@]}"; do
  corpus="tests/fuzz-corpus/$target"
  mkdir -p "$corpus" "$scratch/$target"
  echo "fuzz: $target for ${seconds} s over $(find "$corpus" -type f | wc -l) corpus inputs"
  # The first folder takes new inputs; the corpus is only read.
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/$target-" "$scratch/$target" "$corpus" \
    >"$scratch/$target.log" 2>&1; then
    failed+=("$target")
    echo "fuzz: $target FAILED; its output ends:" >&2
    tail -n 40 "$scratch/$target.log" >&2
    echo "fuzz: the input that failed is in $crashes/ (named $target-...)" >&2
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$scratch/$target.log" | tail -n 2 || true
  fi
done

if [ "$1" != "--all" ]; then
  echo "fuzz: new inputs are in $scratch/${targets[0]} (log: $scratch/${targets[0]}.log)"
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran without a crash"
