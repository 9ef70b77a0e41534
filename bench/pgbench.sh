#!/usr/bin/env bash
# PostgreSQL's own rate for a small write transaction, as the anchor beside the backend's claim rate:
# `pgbench -b simple-update` (three statements: an update, a select, an insert, then the commit)
# against one cluster, for each client count given, reporting transactions per second and the
# average latency.
#
#   bench/pgbench.sh [-s SCALE] [-T SECONDS] [--no-init] [CLIENTS]...   (default: -s 50 -T 20 64 256)
#
# --no-init runs on the tables an earlier run of the same scale left (another client count in the
# same cluster), without initialising them again.
#
# Runs against the server TARROWIN_TEST_POSTGRES names, or else a throwaway cluster started for the
# run (scripts/pg-test-cluster.sh, shared_buffers 512 MB, commits synced as by default) and deleted
# after it. A later benchmark can start one cluster, run this inside it and its own load beside it:
#   scripts/pg-test-cluster.sh run -c shared_buffers=512MB -c max_connections=1100 -- sh -c \
#     'bench/pgbench.sh 64 && OTHER BENCHMARK'
# Each result is one line:
#   pgbench simple-update: clients=64 tps=14712 latency_ms=4.350
# Load goes to 127.0.0.1 only, for SECONDS per client count.
set -euo pipefail
cd "$(dirname "$0")/.."

scale=50
seconds=20
init=yes
clients=()
while [ $# -gt 0 ]; do
    case "$1" in
        -s) scale="$2"; shift 2 ;;
        -T) seconds="$2"; shift 2 ;;
        --no-init) init=no; shift ;;
        -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) clients+=("$1"); shift ;;
    esac
done
[ ${#clients[@]} -gt 0 ] || clients=(64 256)

if [ -z "${TARROWIN_TEST_POSTGRES:-}" ]; then
    most=0
    for count in "${clients[@]}"; do
        [ "$count" -gt "$most" ] && most="$count"
    done
    # A throwaway cluster starts empty: it is always initialised.
    exec scripts/pg-test-cluster.sh run -c shared_buffers=512MB -c "max_connections=$((most + 50))" -- \
        "$0" -s "$scale" -T "$seconds" "${clients[@]}"
fi

bin=""
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/pgbench" ]; then
        bin="$dir"
        break
    fi
done
pgbench="${bin:+$bin/}pgbench"
command -v "$pgbench" >/dev/null || { echo "pgbench: not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }

uri="$TARROWIN_TEST_POSTGRES"
threads="$(nproc 2>/dev/null || echo 2)"
log="$(mktemp -d)"
trap 'rm -rf "$log"' EXIT

if [ "$init" = yes ]; then
    echo "pgbench: initialising scale $scale ($((scale * 100000)) accounts)"
    started=$(date +%s)
    if ! "$pgbench" -i -q -s "$scale" "$uri" >"$log/init.txt" 2>&1; then
        cat "$log/init.txt" >&2
        echo "pgbench: initialisation failed" >&2
        exit 1
    fi
    echo "pgbench: initialised in $(($(date +%s) - started)) s"
fi

for count in "${clients[@]}"; do
    jobs=$((count < threads ? count : threads))
    # Prepared statements, as the backend uses them; no vacuum between runs (-n): the tables were
    # vacuumed by the initialisation, and the runs are short.
    if ! "$pgbench" -n -b simple-update -M prepared -c "$count" -j "$jobs" -T "$seconds" "$uri" \
        >"$log/run.txt" 2>&1; then
        cat "$log/run.txt" >&2
        echo "pgbench: the run with $count clients failed" >&2
        exit 1
    fi
    tps="$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$log/run.txt" | head -n 1)"
    latency="$(sed -n 's/^latency average = \([0-9.]*\) ms.*/\1/p' "$log/run.txt" | head -n 1)"
    failed="$(sed -n 's/^number of failed transactions: \([0-9]*\).*/\1/p' "$log/run.txt" | head -n 1)"
    if [ -z "$tps" ] || [ -z "$latency" ]; then
        cat "$log/run.txt" >&2
        echo "pgbench: could not read the run's figures" >&2
        exit 1
    fi
    printf 'pgbench simple-update: clients=%s tps=%.0f latency_ms=%.3f failed=%s\n' \
        "$count" "$tps" "$latency" "${failed:-0}"
done
