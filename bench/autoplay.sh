#!/usr/bin/env bash
# Plays a new player's day with --autoplay a few times, each on a fresh data folder against the
# embedded backend, and reports how fast game time runs against the wall clock and the peak resident
# memory. Goals: at least 1000 game seconds per wall-clock second, at most 40 MB.
#
#   bench/autoplay.sh [RUNS] [-- extra game options, e.g. --backend URL]
#
# "whole run" is the process from start to exit (start-up and the backend's start included); "frame
# loop" is the game's own frames, from the first to the last, as its log reports them.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-3}"
shift || true
[ "${1:-}" = "--" ] && shift
extra=("$@")

game=build/dev/src/tarrowin
if [ ! -x "$game" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --parallel "$(nproc 2>/dev/null || echo 2)" --target tarrowin
fi
if [ ! -x /usr/bin/time ]; then
  echo "bench: GNU time is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A failed run's data folder (the game's log, the backend's database) is kept for a look.
keep_failed() {
  local kept
  kept="$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-autoplay-failed-XXXXXX")"
  cp -r "$work/data$1" "$work/err$1" "$work/out$1" "$kept/" 2>/dev/null || true
  echo "bench: run $1's data folder, log and output are kept in $kept" >&2
}

printf '%-4s %8s %10s %12s %12s %10s %9s\n' run frames game_s whole_x loop_x peak_MB result
for run in $(seq 1 "$runs"); do
  data="$work/data$run"
  mkdir -p "$data"
  # GNU time's own wall clock counts in hundredths of a second, too coarse for a run of a few tens
  # of milliseconds: the shell's clock, read without starting a process, times the run instead.
  started="$EPOCHREALTIME"
  if ! /usr/bin/time -f '%M' -o "$work/time$run" "$game" --headless --autoplay --seed "$run" \
      --data-dir "$data" "${extra[@]}" >"$work/out$run" 2>"$work/err$run"; then
    echo "bench: run $run failed: $(tail -n 1 "$work/err$run")" >&2
    keep_failed "$run"
    exit 1
  fi
  ended="$EPOCHREALTIME"
  # The pace is the log's (the autoplay's lines leave it out, as a seeded run repeats them).
  pace="$(grep 'Tarrowin stopped after ' "$data/tarrowin.log" | tail -n 1)"
  frames="$(sed -n 's/.*Tarrowin stopped after \([0-9]*\) frames.*/\1/p' <<<"$pace")"
  game_seconds="$(sed -n 's/.* frames: \([0-9.]*\) game seconds.*/\1/p' <<<"$pace")"
  read -r peak_kb <"$work/time$run"
  wall="$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')"
  loop_wall="$(sed -n 's/.* in \([0-9.]*\) s of wall time.*/\1/p' <<<"$pace")"
  awk -v r="$run" -v f="$frames" -v g="$game_seconds" -v w="$wall" -v l="$loop_wall" -v m="$peak_kb" \
    'BEGIN { printf "%-4s %8d %10.1f %12.0f %12.0f %10.1f %9s\n", r, f, g, g / (w > 0 ? w : 0.001),
             g / (l > 0 ? l : 0.001), m / 1024, "ok" }' | tee -a "$work/table"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
whole="$(awk '{ print $4 }' "$work/table" | median)"
loop="$(awk '{ print $5 }' "$work/table" | median)"
peak="$(awk '{ print $6 }' "$work/table" | sort -n | tail -n 1)"
awk -v w="$whole" -v l="$loop" -v p="$peak" 'BEGIN {
  printf "median: %.0fx real time over the whole run, %.0fx in the frame loop; peak %.1f MB\n", w, l, p
  printf "goals: >= 1000x real time (frame loop: %s, whole run: %s), <= 40 MB (%s)\n",
         (l >= 1000 ? "met" : "missed"), (w >= 1000 ? "met" : "missed"), (p <= 40 ? "met" : "missed")
}'
