#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang with address and undefined-behaviour
# sanitizers, into build/fuzz) and runs them.
#
#   scripts/fuzz.sh TARGET SECONDS   one target, from its seed corpus, for a long run; new inputs it
#                                    finds go to build/fuzz/corpus/TARGET, a crash to build/fuzz/crashes
#   scripts/fuzz.sh --all SECONDS    every target over its seed corpus, then SECONDS of fuzzing each;
#                                    fails on any crash, hang or runaway memory
#
# Targets are fuzz/<Name>Fuzzer.cpp; their seed corpora are tests/fuzz-corpus/<Name>Fuzzer/, where an
# input that once crashed is kept after the mend.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS | --all SECONDS" >&2
  echo "targets: $(ls fuzz/*Fuzzer.cpp | xargs -n1 basename | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
}
[ $# -eq 2 ] || usage
target="$1"
seconds="$2"
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

mapfile -t targets < <(ls fuzz/*Fuzzer.cpp | xargs -n1 basename | sed 's/\.cpp$//')
if [ "$target" != "--all" ] && [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "fuzz: no target $target" >&2
  usage
fi

jobs="$(nproc 2>/dev/null || echo 2)"
mkdir -p build
if ! { cmake --preset fuzz && cmake --build --preset fuzz --parallel "$jobs"; } >build/fuzz-build.log 2>&1; then
  tail -n 40 build/fuzz-build.log >&2
  echo "fuzz: the fuzz preset did not build (build/fuzz-build.log)" >&2
  exit 1
fi

# Leaks are reported at exit only, which a long run never reaches; the servers the targets keep
# for their whole run are not leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# A single input may take this long and this much memory; more is a hang or a runaway.
limits=(-timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536)

run_one() {
  local name="$1" seconds="$2" corpus="tests/fuzz-corpus/$1"
  local work="build/fuzz/corpus/$name" crashes="build/fuzz/crashes/$name"
  mkdir -p "$work" "$crashes" "$corpus"
  echo "== $name: the seed corpus ($(ls "$corpus" | wc -l) inputs)"
  # Every seed, once, as it is (also the inputs that crashed once).
  build/fuzz/fuzz/"$name" "${limits[@]}" -runs=0 "$corpus" >"build/fuzz/$name.seeds.log" 2>&1 || {
    tail -n 40 "build/fuzz/$name.seeds.log" >&2
    echo "fuzz: $name failed on its seed corpus (build/fuzz/$name.seeds.log)" >&2
    return 1
  }
  echo "== $name: ${seconds} s of fuzzing"
  build/fuzz/fuzz/"$name" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work" "$corpus" >"build/fuzz/$name.log" 2>&1 || {
    tail -n 40 "build/fuzz/$name.log" >&2
    echo "fuzz: $name found a failing input; it is in $crashes/ (log: build/fuzz/$name.log)" >&2
    return 1
  }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/$name.log" | tr '\n' ' ' || true
  echo
}

if [ "$target" = "--all" ]; then
  failed=0
  for name in "${targets[@]}"; do
    run_one "$name" "$seconds" || failed=1
  done
  exit "$failed"
fi
run_one "$target" "$seconds"
