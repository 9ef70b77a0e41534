#!/usr/bin/env bash
# The claim load on both stores beside PostgreSQL's own rate, in one run, as one table: a throwaway
# PostgreSQL cluster (shared_buffers 512 MB, max_connections 1100, commits synced as by default),
# `pgbench -b simple-update` at 64, 256 and 1,024 clients, each followed at once by the players'
# claims over HTTP at the same count (one server, then two servers sharing the database); then one
# and two servers of 4 connections each, where the servers and not the database hold the rate; then
# the SQLite file (synced commits, the default) and the hello-world ceiling of the HTTP stack. At 64
# players on PostgreSQL and on the synced SQLite file the claims run again signed as the game signs
# them, right after the unsigned ones, and a last block sets the two side by side.
#
#   bench/storage-load.sh [-T PGBENCH_SECONDS] [-s SCALE] [-o FOLDER]     (default: -T 10 -s 50)
#   bench/storage-load.sh --table FOLDER       (the table again, from the results -o kept)
#
# Each claim point runs 1 s of warm-up and 3 s measured (bench/ServerLoadBench.cpp), each pgbench
# point PGBENCH_SECONDS: about three minutes in all. -o keeps the raw results (pgbench lines and the
# benchmark's JSON) in FOLDER. With TARROWIN_TEST_POSTGRES set, runs against that server instead of a
# throwaway one. TARROWIN_BENCH names another benchmark binary (default build/dev/bench/tarrowin_bench).
# Beside each point, where the CPU went, in cores: busy on the whole machine, PostgreSQL's processes,
# the servers, the players' threads, and the rest (other work on a shared machine: a point with much
# of it measured the neighbours as well). Exits with 1 when a point failed (a failed call, a ledger that
# does not match); goals missed are reported, not failed. Load goes to 127.0.0.1 only.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=10
scale=50
keep=""
table=""
while [ $# -gt 0 ]; do
    case "$1" in
        -T) seconds="$2"; shift 2 ;;
        -s) scale="$2"; shift 2 ;;
        -o) keep="$2"; shift 2 ;;
        --table) table="$2"; shift 2 ;;
        -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "storage-load: unknown argument $1" >&2; exit 2 ;;
    esac
done

# One cluster for the whole run: the anchor and the claims on the same server, minutes apart at most.
if [ -z "$table" ] && [ -z "${TARROWIN_STORAGE_LOAD_CLUSTER:-}" ]; then
    export TARROWIN_STORAGE_LOAD_CLUSTER=1
    args=(-T "$seconds" -s "$scale")
    [ -n "$keep" ] && args+=(-o "$keep")
    exec scripts/pg-test-cluster.sh run -c shared_buffers=512MB -c max_connections=1100 -- "$0" "${args[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v jq >/dev/null || { echo "storage-load: jq is not installed" >&2; exit 1; }

if [ -n "$table" ]; then
    cp "$table"/*.json "$table/pgbench.txt" "$work/" || { echo "storage-load: no results in $table" >&2; exit 1; }
else
    bench="${TARROWIN_BENCH:-build/dev/bench/tarrowin_bench}"
    [ -x "$bench" ] || { echo "storage-load: $bench is not built (cmake --build --preset dev)" >&2; exit 1; }

    counts=(64 256 1024)

    echo "storage-load: $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

    # One benchmark point into its own JSON file; its console line is shown as it ends.
    point() {
        local filter="$1" file="$2"
        if ! "$bench" --benchmark_filter="$filter" --benchmark_out="$work/$file.json" \
            --benchmark_out_format=json >"$work/$file.txt" 2>&1; then
            cat "$work/$file.txt" >&2
            echo "storage-load: the benchmark $filter could not run" >&2
            exit 1
        fi
        grep '^BM_' "$work/$file.txt" | sed 's/ \{2,\}/ /g' || true
    }

    first=yes
    for count in "${counts[@]}"; do
        init=(--no-init)
        [ "$first" = yes ] && init=()
        first=no
        bench/pgbench.sh -s "$scale" -T "$seconds" "${init[@]}" "$count" | tee -a "$work/pgbench.txt"
        point "^BM_ServerLoadClaimsPostgres/players:$count/servers:1/connections:32/" "pg-$count-1"
        point "^BM_ServerLoadClaimsPostgres/players:$count/servers:2/connections:32/" "pg-$count-2"
        if [ "$count" = 64 ]; then
            point '^BM_ServerLoadClaimsPostgresSigned/' pg-signed
        fi
    done
    point "^BM_ServerLoadClaimsPostgres/players:64/servers:[12]/connections:4/" pg-small
    point '^BM_ServerLoadClaims/' sqlite
    point '^BM_ServerLoadClaimsSigned/' sqlite-signed
    point '^BM_ServerLoadHelloWorld/' hello

    echo "storage-load: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp "$work"/*.json "$work/pgbench.txt" "$keep/"
    fi
fi

# name, claims/s, p50, p99, cores (busy, database, servers, players), error, one line each.
jq -s -r '[.[].benchmarks[]] | .[] |
    [.name, (.per_s // 0), (.p50_ms // 0), (.p99_ms // 0), (.busy_cores // 0), (.db_cores // -1),
     (.server_cores // 0), (.player_cores // 0), (if .error_occurred then .error_message else "" end)]
    | @tsv' "$work"/*.json >"$work/points.tsv"

awk -F'\t' -v pgbench="$work/pgbench.txt" '
function label(name,    signed) {
    signed = (name ~ /^BM_ServerLoadClaims(Postgres)?Signed\//) ? ", signed" : ""
    if (name ~ /^BM_ServerLoadClaimsPostgres(Signed)?\//) {
        small = (name ~ /connections:4\//) ? ", 4 conns" : ""
        return ((name ~ /servers:2/) ? "PostgreSQL, 2 servers" : "PostgreSQL, 1 server") small signed
    }
    if (name ~ /^BM_ServerLoadClaims(Signed)?\//) {
        return ((name ~ /sync:1/) ? "SQLite file, --sync normal" : "SQLite file, synced") signed
    }
    return "hello-world (HTTP only)"
}
function players(name) {
    match(name, /players:[0-9]+/)
    return substr(name, RSTART + 8, RLENGTH - 8) + 0
}
function verdict(ok) { return ok ? "met" : "MISSED" }
BEGIN {
    while ((getline line < pgbench) > 0) {
        if (match(line, /clients=[0-9]+/)) {
            clients = substr(line, RSTART + 8, RLENGTH - 8) + 0
            match(line, /tps=[0-9]+/)
            tps[clients] = substr(line, RSTART + 4, RLENGTH - 4) + 0
        }
    }
    order["SQLite file, synced"] = 1; order["SQLite file, synced, signed"] = 2
    order["SQLite file, --sync normal"] = 3; order["SQLite file, --sync normal, signed"] = 4
    order["PostgreSQL, 1 server"] = 5; order["PostgreSQL, 1 server, signed"] = 6
    order["PostgreSQL, 2 servers"] = 7; order["PostgreSQL, 2 servers, signed"] = 8
    order["PostgreSQL, 1 server, 4 conns"] = 9; order["PostgreSQL, 2 servers, 4 conns"] = 10
    order["hello-world (HTTP only)"] = 11
}
{
    store = label($1); n = players($1)
    key = store SUBSEP n
    rate[key] = $2; p50[key] = $3; p99[key] = $4
    busy[key] = $5; db[key] = $6; srv[key] = $7; ply[key] = $8; error[key] = $9
    rows[order[store] * 10000 + n] = key
    if ($9 != "") failed = 1
}
END {
    printf "\n%-35s %7s %10s %7s %7s %11s %8s   %s\n", "store", "players", "per second", "p50 ms", "p99 ms",
        "pgbench tps", "/pgbench", "cores: busy db servers players other"
    count = 0
    for (k in rows) sorted[++count] = k + 0
    for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (sorted[j] < sorted[i]) {
        t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t
    }
    for (i = 1; i <= count; i++) {
        key = rows[sorted[i]]
        split(key, parts, SUBSEP); store = parts[1]; n = parts[2]
        anchor = ""; ratio = ""
        if (store ~ /^PostgreSQL/ && (n in tps)) {
            anchor = sprintf("%d", tps[n]); ratio = sprintf("%.2f", rate[key] / tps[n])
        }
        # What the machine did besides this run: other builds and tests on a shared machine.
        other = busy[key] - srv[key] - ply[key] - (db[key] < 0 ? 0 : db[key])
        cores = sprintf("%.1f %s %.1f %.1f %.1f", busy[key], db[key] < 0 ? "-" : sprintf("%.1f", db[key]),
            srv[key], ply[key], other < 0 ? 0 : other)
        printf "%-35s %7d %10.0f %7.2f %7.2f %11s %8s   %s%s\n", store, n, rate[key], p50[key], p99[key],
            anchor, ratio, cores, error[key] != "" ? "   FAILED: " error[key] : ""
    }
    one = "PostgreSQL, 1 server"; two = "PostgreSQL, 2 servers"; lite = "SQLite file, synced"
    print "\ngoals"
    for (n = 64; n <= 256; n *= 4) {
        key = one SUBSEP n
        if ((key in rate) && (n in tps)) {
            r = rate[key] / tps[n]
            printf "  PostgreSQL claims at least half of pgbench simple-update, %4d:  %.2f      %s\n", n, r,
                verdict(r >= 0.5)
        }
    }
    key = one SUBSEP 64
    if (key in rate) {
        printf "  PostgreSQL p99 under 10 ms at 64 players:                     %.2f ms  %s\n", p99[key],
            verdict(p99[key] < 10)
    }
    if (((one SUBSEP 1024) in rate) && ((one SUBSEP 256) in rate) && rate[one SUBSEP 256] > 0) {
        r = rate[one SUBSEP 1024] / rate[one SUBSEP 256]
        printf "  PostgreSQL 1,024 players within 10%% of 256 (rate 1024/256):    %.2f      %s\n", r,
            verdict(r >= 0.9)
    }
    for (n = 64; n <= 1024; n *= 4) {
        if (((two SUBSEP n) in rate) && ((one SUBSEP n) in rate) && rate[one SUBSEP n] > 0) {
            r = rate[two SUBSEP n] / rate[one SUBSEP n]
            printf "  two servers at least 1.5x one server, %4d players:            %.2f      %s\n", n, r,
                verdict(r >= 1.5)
        }
    }
    small1 = "PostgreSQL, 1 server, 4 conns" SUBSEP 64; small2 = "PostgreSQL, 2 servers, 4 conns" SUBSEP 64
    if ((small1 in rate) && (small2 in rate) && rate[small1] > 0) {
        r = rate[small2] / rate[small1]
        printf "  two servers at least 1.5x one, the database not the limit:    %.2f      %s\n", r,
            verdict(r >= 1.5)
    }
    key = lite SUBSEP 64
    if (key in rate) {
        printf "  SQLite, one file, synced, 64 players: 30,000/s, p99 under 5 ms: %.0f/s, %.2f ms  %s\n",
            rate[key], p99[key], verdict(rate[key] >= 30000 && p99[key] < 5)
    }
    # What signing costs a claim: the same load with every call signed, run right after.
    heading = 0
    pairs = split("SQLite file, synced|SQLite file, --sync normal|PostgreSQL, 1 server|PostgreSQL, 2 servers",
        plain, "|")
    for (i = 1; i <= pairs; i++) {
        key = plain[i] SUBSEP 64; signedKey = plain[i] ", signed" SUBSEP 64
        if ((key in rate) && (signedKey in rate) && rate[key] > 0) {
            if (!heading++) print "\nsigned vs unsigned, 64 players (claims/s, p99 ms)"
            printf "  %-26s %7.0f vs %7.0f  (%.2f)   p99 %6.2f vs %6.2f\n", plain[i], rate[signedKey],
                rate[key], rate[signedKey] / rate[key], p99[signedKey], p99[key]
        }
    }
    exit failed
}' "$work/points.tsv"
