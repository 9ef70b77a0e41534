#!/usr/bin/env bash
# Makes the README's screenshots again: one headless autoplay of a new player's day against the
# embedded backend, on a fresh data folder, taking every screen it passes; four of them are kept.
#
#   scripts/screenshots.sh [OUTPUT_FOLDER]     (default docs/screenshots)
#
# SEED=N picks the seed (default 1). One seed on one day gives the same pictures, byte for byte; the
# cards dealt, and so the pictures, change from day to day. TARROWIN=PATH runs that game instead of
# building build/dev/src/tarrowin.
set -euo pipefail
cd "$(dirname "$0")/.."

output="${1:-docs/screenshots}"
seed="${SEED:-1}"
game="${TARROWIN:-}"
if [[ -z "$game" ]]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target tarrowin --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null
  game=build/dev/src/tarrowin
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! "$game" --headless --autoplay --seed "$seed" --data-dir "$work/data" --screenshots "$work/shots" \
  >"$work/autoplay.txt" 2>"$work/errors.txt"; then
  kept="$(mktemp -d)"
  cp -r "$work/." "$kept/"
  echo "screenshots: the autoplay failed: $(cat "$work/errors.txt")" >&2
  echo "screenshots: its output, log and pictures are in $kept" >&2
  exit 1
fi

# The pictures are named NNN-Scene-Screen.png in the order the screens showed.
shots=("$work"/shots/*.png)
first() {
  local pattern="$1" after="${2:-}" shot
  for shot in "${shots[@]}"; do
    # Only the pictures taken after `after`, when it is given.
    if [[ -n "$after" ]] && [[ ! "$shot" > "$after" ]]; then
      continue
    fi
    if [[ "$(basename "$shot")" == $pattern ]]; then
      echo "$shot"
      return
    fi
  done
}

# The consent pop-up.
consent="$(first '*-Main-GDPRPopup.png')"
guest="$(first '*-GuestWarningPrompt.png')"
lobby="$(first '*-Main-Menu.png')"
win="$(first '*-WinPopup.png')"
# The card play screen as the first win left it: the reels show three equal symbols.
play="$(first '*-Gameplay.png' "$win")"
[[ -n "$play" ]] || play="$(first '*-Gameplay.png')"

mkdir -p "$output"
for pair in "consent-popup:$consent" "guest-dialog:$guest" "lobby:$lobby" "card-play:$play" "win-popup:$win"; do
  name="${pair%%:*}"
  shot="${pair#*:}"
  if [[ -z "$shot" ]]; then
    echo "screenshots: the autoplay passed no screen for $name" >&2
    ls "$work/shots" >&2
    exit 1
  fi
  cp "$shot" "$output/$name.png"
  echo "screenshots: $output/$name.png from $(basename "$shot")"
done
# An ad shows only where the day offers one; the picture of the last one is kept otherwise.
ad="$(first '*-FullScreenAd.png')"
if [[ -n "$ad" ]]; then
  cp "$ad" "$output/ad-screen.png"
  echo "screenshots: $output/ad-screen.png from $(basename "$ad")"
fi
# The chest calendar as the day left it (today's door opened, the others closed) and, when today's
# door held tokens or money, its reward pop-up; a door with an item or nothing shows none, and the
# picture of an earlier day is kept.
calendar=""
for shot in "${shots[@]}"; do
  [[ "$(basename "$shot")" == *-Calendar.png ]] && calendar="$shot"
done
if [[ -z "$calendar" ]]; then
  echo "screenshots: the autoplay passed no chest calendar" >&2
  exit 1
fi
cp "$calendar" "$output/chest-calendar.png"
echo "screenshots: $output/chest-calendar.png from $(basename "$calendar")"
reward="$(first '*-RewardPopup.png')"
if [[ -n "$reward" ]]; then
  cp "$reward" "$output/chest-reward.png"
  echo "screenshots: $output/chest-reward.png from $(basename "$reward")"
fi
