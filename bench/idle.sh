#!/usr/bin/env bash
# What a still screen costs in a window: runs the game windowed under a virtual X display (Xvfb),
# brings it to the lobby and to a card's play screen with --press, leaves each still for a while and
# reports the CPU the process used over that time, at 540x960 and 1080x1920; then presses Spin and
# reports the frame rate the window showed while the reels spun. Goals: at most 2% of one core at
# 540x960 and 3% at 1080x1920 on a still screen, 60 frames a second while the reels spin.
#
#   bench/idle.sh [SECONDS] [-- extra game options]
#
# SECONDS is how long each still screen is measured (default 30). Each run uses a fresh data folder
# and the embedded backend, seeded alike. TARROWIN_GAME names another build of the game to measure
# (an older one, for a before-and-after).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
shift || true
[ "${1:-}" = "--" ] && shift
extra=("$@")

game="${TARROWIN_GAME:-build/dev/src/tarrowin}"
if [ ! -x "$game" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --parallel "$(nproc 2>/dev/null || echo 2)" --target tarrowin
fi
if ! command -v Xvfb >/dev/null; then
  echo "bench: Xvfb is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: the first free one from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
# Large enough for the tall window; local connections only.
Xvfb ":$display" -screen 0 1200x2000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
if [ ! -e "/tmp/.X11-unix/X$display" ]; then
  echo "bench: Xvfb did not start: $(tail -n 1 "$work/xvfb.log")" >&2
  exit 1
fi

sign_in=(
  MainCanvas/GDPRPopup/Dialog/AgeToggle
  MainCanvas/GDPRPopup/Dialog/AllowButton
  MainCanvas/Prompts/FBLoginPrompt/GuestLoginBtn
  MainCanvas/Prompts/GuestWarningPrompt/Dialog/GuestLogin
  MainCanvas/CurrencyChoice/CurrencyPopup/Choices/USD
  MainCanvas/CurrencyChoice/CurrencyPopup/ContinueButton
)
# The lobby's first card, named after the card the backend dealt first (the deal changes from day to
# day): read from the lobby run's log.
cards="MainCanvas/Screens/Menu/SlotsScreen/Pages/All Cards Page"
first_card=""
# The help a first card opens with.
help_close=MainCanvas/HelpScreen/CloseButton
spin=MainCanvas/Screens/Gameplay/SpinStand/SpinButton

ticks="$(getconf CLK_TCK)"
# User and system CPU ticks of a process so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Starts the game in the window of size $1 with the presses that follow; waits until the last press
# was made and the screen has had two seconds to settle.
start_game() {
  local size="$1"
  shift
  local data="$work/data-$size-$#"
  rm -rf "$data"
  mkdir -p "$data"
  local presses=()
  for path in "$@"; do
    presses+=(--press "$path")
  done
  DISPLAY=":$display" "$game" --seed 6 --data-dir "$data" --window-size "$size" "${presses[@]}" "${extra[@]}" \
    >"$work/out" 2>"$work/err" &
  game_pid=$!
  log="$data/tarrowin.log"
  local last="${*: -1}"
  # The last press, as often as it is asked for (the spins repeat one path).
  local times=0
  for path in "$@"; do
    [ "$path" = "$last" ] && times=$((times + 1))
  done
  for _ in $(seq 1 300); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      echo "bench: the game stopped early: $(tail -n 1 "$work/err")" >&2
      exit 1
    fi
    local pressed
    pressed="$(grep -cF "Scripted input pressed $last" "$log" 2>/dev/null || true)"
    if [ "${pressed:-0}" -ge "$times" ]; then
      sleep 2
      return
    fi
    if grep -qF "Scripted input gave up" "$log" 2>/dev/null; then
      echo "bench: $(grep -F 'Scripted input gave up' "$log" | head -n 1)" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "bench: the game did not reach the screen after $last within 30 s" >&2
  exit 1
}

stop_game() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

# CPU share of one core over $seconds of the running game, in per cent.
measure_still() {
  local before after
  before="$(cpu_ticks "$game_pid")"
  sleep "$seconds"
  after="$(cpu_ticks "$game_pid")"
  awk -v t="$((after - before))" -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

printf '%-10s %-10s %8s %8s\n' window screen cpu_% goal_%
for size in 540x960 1080x1920; do
  goal=2
  [ "$size" = 1080x1920 ] && goal=3
  start_game "$size" "${sign_in[@]}"
  printf '%-10s %-10s %8s %8s\n' "$size" lobby "$(measure_still)" "$goal"
  stop_game
  if [ -z "$first_card" ]; then
    name="$(sed -n 's/.*Controller - creating\(.*\)$/\1/p' "$log" | head -n 1)"
    if [ -z "$name" ]; then
      echo "bench: the lobby showed no card to open" >&2
      exit 1
    fi
    first_card="$cards/$name"
  fi
  start_game "$size" "${sign_in[@]}" "$first_card" "$help_close"
  printf '%-10s %-10s %8s %8s\n' "$size" card_play "$(measure_still)" "$goal"
  stop_game
done

# The reels: one spin (a second press may meet a win pop-up that waits for its bank button, and the
# day's deal decides where those fall). The window logs the frame rate of each second in which it kept showing new frames; the median
# of those after the first press (less the first, which began before it) is the reels' rate, the
# slowest tells how far a pop-up's entrance falls behind.
spins=()
spins+=("$spin")
for size in 540x960 1080x1920; do
  start_game "$size" "${sign_in[@]}" "$first_card" "$help_close" "${spins[@]}"
  stop_game
  rates="$(sed -n "/Scripted input pressed ${spin//\//\\/}/,\$p" "$log" |
    sed -n 's/.*Window: \([0-9.]*\) frames a second over the last.*/\1/p')"
  # The first second began before the press; it is left out when there are others.
  if [ "$(wc -l <<<"$rates")" -gt 1 ]; then
    rates="$(tail -n +2 <<<"$rates")"
  fi
  rates="$(sort -n <<<"$rates")"
  if [ -z "$rates" ]; then
    echo "bench: no frame rate was logged after the Spin press at $size" >&2
    exit 1
  fi
  count="$(wc -l <<<"$rates")"
  median="$(sed -n "$(((count + 1) / 2))p" <<<"$rates")"
  slowest="$(head -n 1 <<<"$rates")"
  printf '%-10s %-10s %8s frames a second (median of %s seconds; slowest %s; goal 60)\n' "$size" spinning \
    "$median" "$count" "$slowest"
done
