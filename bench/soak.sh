#!/usr/bin/env bash
# A soak of one tarrowin-server: rounds of PLAYERS (default 32) headless autoplays at once, each a new
# guest on a fresh data folder, all through tarrowin-fault-proxy, which delays answers and loses some
# after the backend did the work. The first round warms the server up; the server's resident memory
# is read after it and at the end (and sampled every second into rss.tsv). Passes (exit 0) when every
# day ended with the wallet equal to the backend's balances (each autoplay checks its own and exits 1
# otherwise), every balance of the database equals the sum of its ledger, and the memory after the
# last round is within RSS_TOLERANCE_MB (default 32) of the memory after the warm-up.
#
#   bench/soak.sh                       4 rounds of 32 players (about 2 minutes here)
#   ROUNDS=10 PLAYERS=32 bench/soak.sh  longer
#   PROXY_OPTIONS='--lose *=4' bench/soak.sh
#
# Everything listens on 127.0.0.1; the folder with the server's database, its log, the games' outputs
# and the samples is kept and named at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

players="${PLAYERS:-32}"
rounds="${ROUNDS:-4}"
tolerance_mb="${RSS_TOLERANCE_MB:-32}"
read -r -a proxy_options <<<"${PROXY_OPTIONS:---lose Korvane-ClaimRewards=5 --delay Korvane-ClaimRewards=0.2 --lose Framework-RecordEventBatch=3 --delay *=0.05}"
[ "$rounds" -ge 2 ] || { echo "soak: ROUNDS must be at least 2 (a warm-up and one measured)" >&2; exit 2; }

game=build/dev/src/tarrowin
server=build/dev/server/tarrowin-server
proxy=build/dev/tools/faultproxy/tarrowin-fault-proxy
if [ ! -x "$game" ] || [ ! -x "$server" ] || [ ! -x "$proxy" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --parallel 3 --target tarrowin tarrowin-server tarrowin-fault-proxy
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-soak-XXXXXX")"
server_pid=""
proxy_pid=""
sampler_pid=""
end_process() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
stop() {
  end_process "$sampler_pid"
  end_process "$proxy_pid"
  end_process "$server_pid"
  sampler_pid=""
  proxy_pid=""
  server_pid=""
}
trap stop EXIT

first_line() {
  local file="$1" pattern="$2" tries=300
  while [ "$tries" -gt 0 ]; do
    if grep -m 1 "$pattern" "$file" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  echo "soak: no line matching '$pattern' in $file after 30 s" >&2
  return 1
}

rss_kb() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$server_pid/status"
}

mkdir -p "$work/server"
"$server" --port 0 --sync "${SYNC:-full}" --db "$work/server/server.db" \
  --config-dir "$work/server/config" --content-dir "$work/server/content" \
  --settings "$work/server/settings.json" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
server_url="$(first_line "$work/server.out" 'serving http' | sed -n 's/.*serving \(http[^ ]*\).*/\1/p')"
"$proxy" --target "$server_url" "${proxy_options[@]}" >"$work/proxy.out" 2>"$work/proxy.err" &
proxy_pid=$!
proxy_url="$(first_line "$work/proxy.out" 'listening on' | sed -n 's/.*listening on \(http[^,]*\),.*/\1/p')"
echo "soak: backend $server_url (pid $server_pid) behind the proxy $proxy_url (${proxy_options[*]})"
echo "soak: $rounds rounds of $players players; the first is the warm-up"

start_rss="$(rss_kb)"
(
  started="$EPOCHREALTIME"
  while kill -0 "$server_pid" 2>/dev/null; do
    printf '%s\t%s\n' "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')" \
      "$(awk '/^VmRSS:/ { print $2 }' "/proc/$server_pid/status" 2>/dev/null)"
    sleep 1
  done
) >"$work/rss.tsv" &
sampler_pid=$!

failed=0
days=0
for round in $(seq 1 "$rounds"); do
  round_started="$EPOCHREALTIME"
  pids=()
  for player in $(seq 1 "$players"); do
    name="r${round}p${player}"
    mkdir -p "$work/$name"
    timeout 900 "$game" --headless --autoplay --backend "$proxy_url" --data-dir "$work/$name" \
      >"$work/$name.out" 2>"$work/$name.err" &
    pids+=("$!")
  done
  round_failed=0
  for player in $(seq 1 "$players"); do
    name="r${round}p${player}"
    result=0
    wait "${pids[$((player - 1))]}" || result=$?
    days=$((days + 1))
    if [ "$result" -ne 0 ]; then
      round_failed=$((round_failed + 1))
      echo "soak: round $round player $player FAILED (status $result): $(tail -n 1 "$work/$name.err")"
      failed=1
    fi
  done
  rss="$(rss_kb)"
  [ "$round" -eq 1 ] && warm_rss="$rss"
  echo "soak: round $round: $((players - round_failed))/$players days ok in $(awk -v a="$round_started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }') s; server RSS $((rss / 1024)) MB"
done
end_rss="$(rss_kb)"
end_process "$proxy_pid"
proxy_pid=""

echo "== the proxy"
grep -v ' call [0-9]*: ' "$work/proxy.err" || true
echo "== the backend's books"
mismatches="$(sqlite3 -separator ' ' "$work/server/server.db" \
  "SELECT substr(p.user_id, 1, 8) || '...: ' || p.coins || ' tokens, ' || p.money_cents ||
          ' cents; ledger ' || COALESCE(l.coins, 0) || ' tokens, ' || COALESCE(l.cents, 0) || ' cents'
   FROM players p LEFT JOIN (
     SELECT player_id, SUM(CASE WHEN asset = 'coins' THEN delta ELSE 0 END) AS coins,
            SUM(CASE WHEN asset = 'money_cents' THEN delta ELSE 0 END) AS cents
     FROM ledger GROUP BY player_id) l ON l.player_id = p.id
   WHERE p.coins <> COALESCE(l.coins, 0) OR p.money_cents <> COALESCE(l.cents, 0)")"
player_count="$(sqlite3 "$work/server/server.db" 'SELECT COUNT(*) FROM players')"
if [ -n "$mismatches" ]; then
  echo "BALANCES THAT DO NOT MATCH THE LEDGER:"
  echo "$mismatches"
  failed=1
else
  echo "every balance of the $player_count players matches the ledger"
fi
grep -c 'refused: over' "$work/server.out" | sed 's/^/calls throttled: /' || true

echo "== the server's memory"
growth_kb=$((end_rss - warm_rss))
echo "RSS at start $((start_rss / 1024)) MB, after the warm-up $((warm_rss / 1024)) MB, at the end $((end_rss / 1024)) MB" \
  "($((growth_kb / 1024)) MB over $((rounds - 1)) rounds after the warm-up; tolerance $tolerance_mb MB)"
if [ "$growth_kb" -gt $((tolerance_mb * 1024)) ]; then
  echo "the server's memory grew past the tolerance"
  failed=1
fi
stop
echo "soak: $days days; $([ "$failed" -eq 0 ] && echo passed || echo FAILED); everything is in $work"
exit "$failed"
