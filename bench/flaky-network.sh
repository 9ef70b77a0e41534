#!/usr/bin/env bash
# Plays a new player's day with --autoplay against tarrowin-server behind tarrowin-fault-proxy, which
# loses one claim answer in three after the backend paid it and delays every claim answer by 3 s, and
# reports the autoplay's lines and verdict, what the proxy did, and the backend's books. Exits with
# the autoplay's status: 0 when the day ended with the wallet equal to the backend's balances and
# every win shown paid.
#
#   bench/flaky-network.sh [-- extra game options, e.g. --seed 3]
#   PROXY_OPTIONS='--fail Framework-RecordEventBatch=1' AGAIN=1 bench/flaky-network.sh
#
# PROXY_OPTIONS replaces the proxy's faults (see tarrowin-fault-proxy --help). With AGAIN=1 the game
# starts once more on the same data folder after the day, through a proxy without faults (the
# network recovered), and the report counts the analytics events the backend stored by the end of
# each start (events carry no id of their own, so repeats of one event cannot be told from the
# backend's side alone). Everything listens on 127.0.0.1; the folder with the server's database, the
# game's data folder and every output is kept and named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

[ "${1:-}" = "--" ] && shift
extra=("$@")
read -r -a proxy_options <<<"${PROXY_OPTIONS:---lose Korvane-ClaimRewards=3 --delay Korvane-ClaimRewards=3}"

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

mkdir -p "$work/server" "$work/data"
# One database file, so that its books can be read with sqlite3 afterwards.
"$server" --port 0 --shards 1 --sync normal --db "$work/server/server.db" \
  --config-dir "$work/server/config" --content-dir "$work/server/content" \
  --settings "$work/server/settings.json" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
server_url="$(first_line "$work/server.out" 'serving http' | sed -n 's/.*serving \(http[^ ]*\).*/\1/p')"

"$proxy" --target "$server_url" "${proxy_options[@]}" >"$work/proxy.out" 2>"$work/proxy.err" &
proxy_pid=$!
proxy_url="$(first_line "$work/proxy.out" 'listening on' | sed -n 's/.*listening on \(http[^,]*\),.*/\1/p')"
echo "flaky-network: backend $server_url behind the proxy $proxy_url (${proxy_options[*]})"

started="$EPOCHREALTIME"
status=0
timeout 900 "$game" --headless --autoplay --backend "$proxy_url" --data-dir "$work/data" "${extra[@]}" \
  >"$work/game.out" 2>"$work/game.err" || status=$?
ended="$EPOCHREALTIME"
end_process "$proxy_pid"
proxy_pid=""
cp "$work/data/tarrowin.log" "$work/game.log" 2>/dev/null || true
events_first="$(sqlite3 "$work/server/server.db" 'SELECT COUNT(*) FROM events')"

again_status=0
if [ "${AGAIN:-0}" = 1 ]; then
  "$proxy" --target "$server_url" >"$work/proxy-again.out" 2>"$work/proxy-again.err" &
  proxy_pid=$!
  proxy_url="$(first_line "$work/proxy-again.out" 'listening on' | sed -n 's/.*listening on \(http[^,]*\),.*/\1/p')"
  timeout 900 "$game" --headless --autoplay --backend "$proxy_url" --data-dir "$work/data" "${extra[@]}" \
    >"$work/game-again.out" 2>"$work/game-again.err" || again_status=$?
fi
stop

echo "== the autoplay ($(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.0f", b - a }') s of wall time)"
cat "$work/game.out"
if [ "$status" -eq 0 ]; then
  echo "verdict: ok"
else
  echo "verdict: FAILED (status $status): $(tail -n 1 "$work/game.err")"
fi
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
  cat "$work/game-again.out"
  [ "$again_status" -eq 0 ] || echo "verdict: FAILED (status $again_status): $(tail -n 1 "$work/game-again.err")"
  grep -v ' call [0-9]*: ' "$work/proxy-again.err" || true
  echo "analytics events stored: $events_first after the day, $(sqlite3 "$work/server/server.db" \
    'SELECT COUNT(*) FROM events') after the start again"
  [ "$status" -ne 0 ] || status="$again_status"
fi
echo "flaky-network: the logs, the database and the outputs are in $work"
exit "$status"
