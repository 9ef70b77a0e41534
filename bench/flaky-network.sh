#!/usr/bin/env bash
# Plays new players' days with --autoplay against tarrowin-server behind tarrowin-fault-proxy, which
# loses one claim answer in three after the backend paid it and delays every claim answer by 3 s, and
# reports each player's lines and verdict, what the proxy did, and the backend's books. The players
# (PLAYERS, default 3, each a new guest on a fresh data folder, so each is dealt a day of its own)
# play at once through the one proxy, whose count of calls runs across them. Exits with 0 when every
# day ended with the wallet equal to the backend's balances and every win shown paid, else 1.
#
#   bench/flaky-network.sh [-- extra game options, e.g. --seed 3]
#   PROXY_OPTIONS='--fail Framework-RecordEventBatch=1' AGAIN=1 bench/flaky-network.sh
#
# PROXY_OPTIONS replaces the proxy's faults (see tarrowin-fault-proxy --help). With AGAIN=1 the game
# starts once more on each data folder after the day, through a proxy without faults (the network
# recovered), and the report counts the analytics events the backend stored by the end of each round
# (events carry no id of their own, so repeats of one event cannot be told from the backend's side
# alone). Everything listens on 127.0.0.1; the folder with the server's database, the game's data
# folders and every output is kept and named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

[ "${1:-}" = "--" ] && shift
extra=("$@")
read -r -a proxy_options <<<"${PROXY_OPTIONS:---lose Korvane-ClaimRewards=3 --delay Korvane-ClaimRewards=3}"
players="${PLAYERS:-3}"

game=build/dev/src/tarrowin
server=build/dev/server/tarrowin-server
proxy=build/dev/tools/faultproxy/tarrowin-fault-proxy
if [ ! -x "$game" ] || [ ! -x "$server" ] || [ ! -x "$proxy" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --parallel 5 --target tarrowin tarrowin-server tarrowin-fault-proxy
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-flaky-XXXXXX")"
server_pid=""
proxy_pid=""
end_process() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
stop() {
  end_process "$proxy_pid"
  end_process "$server_pid"
  proxy_pid=""
  server_pid=""
}
trap stop EXIT

# The first line a program prints that matches `pattern`, waited for up to 30 s.
first_line() {
  local file="$1" pattern="$2" tries=300
  while [ "$tries" -gt 0 ]; do
    if grep -m 1 "$pattern" "$file" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  echo "flaky-network: no line matching '$pattern' in $file after 30 s" >&2
  return 1
}

mkdir -p "$work/server"
"$server" --port 0 --sync normal --db "$work/server/server.db" \
  --config-dir "$work/server/config" --content-dir "$work/server/content" \
  --settings "$work/server/settings.json" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
server_url="$(first_line "$work/server.out" 'serving http' | sed -n 's/.*serving \(http[^ ]*\).*/\1/p')"

"$proxy" --target "$server_url" "${proxy_options[@]}" >"$work/proxy.out" 2>"$work/proxy.err" &
proxy_pid=$!
proxy_url="$(first_line "$work/proxy.out" 'listening on' | sed -n 's/.*listening on \(http[^,]*\),.*/\1/p')"
echo "flaky-network: backend $server_url behind the proxy $proxy_url (${proxy_options[*]})"

# Each player's day on a data folder of its own, all at once through the one proxy.
play_all() {
  local suffix="$1" url="$2" player
  local -a pids=()
  for player in $(seq 1 "$players"); do
    mkdir -p "$work/data$player"
    timeout 900 "$game" --headless --autoplay --backend "$url" --data-dir "$work/data$player" "${extra[@]}" \
      >"$work/game$player$suffix.out" 2>"$work/game$player$suffix.err" &
    pids+=("$!")
  done
  for player in $(seq 1 "$players"); do
    local result=0
    wait "${pids[$((player - 1))]}" || result=$?
    echo "$result" >"$work/game$player$suffix.status"
  done
}

# The verdicts of one round, and 1 when any player's day failed.
report_players() {
  local suffix="$1" player failed=0 result
  for player in $(seq 1 "$players"); do
    read -r result <"$work/game$player$suffix.status"
    echo "-- player $player"
    cat "$work/game$player$suffix.out"
    if [ "$result" -eq 0 ]; then
      echo "verdict: ok"
    else
      echo "verdict: FAILED (status $result): $(tail -n 1 "$work/game$player$suffix.err")"
      failed=1
    fi
  done
  return "$failed"
}

started="$EPOCHREALTIME"
play_all "" "$proxy_url"
ended="$EPOCHREALTIME"
end_process "$proxy_pid"
proxy_pid=""
for player in $(seq 1 "$players"); do
  cp "$work/data$player/tarrowin.log" "$work/game$player.log" 2>/dev/null || true
done
events_first="$(sqlite3 "$work/server/server.db" 'SELECT COUNT(*) FROM events')"

if [ "${AGAIN:-0}" = 1 ]; then
  "$proxy" --target "$server_url" >"$work/proxy-again.out" 2>"$work/proxy-again.err" &
  proxy_pid=$!
  proxy_url="$(first_line "$work/proxy-again.out" 'listening on' | sed -n 's/.*listening on \(http[^,]*\),.*/\1/p')"
  play_all "-again" "$proxy_url"
fi
stop

status=0
echo "== $players new players' days ($(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.0f", b - a }') s of wall time)"
report_players "" || status=1
echo "== the proxy"
grep -v ' call [0-9]*: ' "$work/proxy.err" || true
echo "== the backend's books"
sqlite3 -separator ' ' "$work/server/server.db" \
  "SELECT 'player ' || substr(p.user_id, 1, 8) || '...: ' || p.coins || ' tokens, ' ||
          printf('%.2f', p.money_cents / 100.0) || ' money; ledger ' || COALESCE(l.coins, 0) ||
          ' tokens, ' || printf('%.2f', COALESCE(l.cents, 0) / 100.0) || ' money' ||
          CASE WHEN p.coins = COALESCE(l.coins, 0) AND p.money_cents = COALESCE(l.cents, 0)
               THEN ' (balances match the ledger)' ELSE ' (BALANCES DO NOT MATCH THE LEDGER)' END
   FROM players p LEFT JOIN (
     SELECT player_id, SUM(CASE WHEN asset = 'coins' THEN delta ELSE 0 END) AS coins,
            SUM(CASE WHEN asset = 'money_cents' THEN delta ELSE 0 END) AS cents
     FROM ledger GROUP BY player_id) l ON l.player_id = p.id"
if [ "${AGAIN:-0}" = 1 ]; then
  echo "== the start again, without faults"
  report_players "-again" || status=1
  grep -v ' call [0-9]*: ' "$work/proxy-again.err" || true
  echo "analytics events stored: $events_first after the days, $(sqlite3 "$work/server/server.db" \
    'SELECT COUNT(*) FROM events') after the start again"
fi
echo "flaky-network: the logs, the database and the outputs are in $work"
exit "$status"
