#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and the benchmarks: initdb into a temporary folder,
# the server on a free port of 127.0.0.1 with its socket in that folder, one database, and everything
# stopped and deleted at the end, also when the command fails or the script is interrupted.
#
#   scripts/pg-test-cluster.sh run [-c NAME=VALUE]... -- COMMAND [ARGS]...
#       Starts a cluster, runs COMMAND with TARROWIN_TEST_POSTGRES set to its libpq connection URI,
#       then stops and deletes the cluster; exits with COMMAND's status. When TARROWIN_TEST_POSTGRES
#       is already set, no cluster is started: the server it names is checked and COMMAND runs
#       against it.
#   scripts/pg-test-cluster.sh start [-c NAME=VALUE]...
#       Starts a cluster that stays up; prints `export TARROWIN_TEST_POSTGRES=URI` and the command
#       that stops it.
#   scripts/pg-test-cluster.sh stop DIR
#       Stops a cluster made by `start` and deletes its folder.
#
# -c settings go to the server (e.g. -c shared_buffers=512MB). Fails, saying why, when PostgreSQL is
# not installed or the server does not start; the server's log is printed then.
set -euo pipefail

variable=TARROWIN_TEST_POSTGRES
database=tarrowin_test

fail() {
    echo "pg-test-cluster: $*" >&2
    exit 1
}

# The newest installed server's programs (Debian keeps them off the PATH).
find_bin() {
    local dir
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
            echo "$dir"
            return 0
        fi
    done
    if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
        dirname "$(command -v initdb)"
        return 0
    fi
    return 1
}

# initdb and the server refuse to run as root: as root they run as the postgres system user.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# Something answers on the port (bash's own /dev/tcp: no other tool needed).
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        if ! port_in_use "$port"; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

cluster_dir=""

# Starts a cluster in a new folder; sets cluster_dir and uri. Extra -c settings in "$@".
start_cluster() {
    local bin
    bin="$(find_bin)" || fail "PostgreSQL's server programs are not installed (scripts/install-deps.sh installs them)"
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
        fail "running as root needs the postgres system user (the postgresql package makes it)"
    fi

    cluster_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-pg.XXXXXX")"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$cluster_dir"
    fi
    chmod 700 "$cluster_dir"

    # Loopback only, and trust there: the cluster lives as long as one run and holds test data.
    if ! as_owner "$bin/initdb" -D "$cluster_dir/data" -U postgres -A trust -E UTF8 --no-sync \
        >"$cluster_dir/initdb.log" 2>&1; then
        cat "$cluster_dir/initdb.log" >&2
        fail "initdb failed in $cluster_dir"
    fi

    local options=(-c listen_addresses=127.0.0.1 -c "unix_socket_directories='$cluster_dir'" -c max_connections=300)
    local setting
    for setting in "$@"; do
        options+=(-c "$setting")
    done

    # Another process can take the port between the check and the start: try a few.
    local attempt started=no
    for attempt in 1 2 3 4 5; do
        port="$(free_port)" || fail "found no free port on 127.0.0.1"
        if as_owner "$bin/pg_ctl" -D "$cluster_dir/data" -l "$cluster_dir/server.log" -w -t 30 \
            -o "-p $port ${options[*]}" start >"$cluster_dir/pg_ctl.log" 2>&1; then
            started=yes
            break
        fi
        if ! grep -q "could not bind\|Address already in use" "$cluster_dir/server.log" 2>/dev/null; then
            break
        fi
    done
    if [ "$started" != yes ]; then
        cat "$cluster_dir/pg_ctl.log" "$cluster_dir/server.log" >&2 2>/dev/null || true
        fail "the PostgreSQL server did not start (attempt $attempt, port $port); its log is above"
    fi

    if ! as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres "$database" 2>"$cluster_dir/createdb.log"; then
        cat "$cluster_dir/createdb.log" >&2
        fail "could not create the database $database"
    fi
    # No TLS on loopback: spares the handshake per connection.
    uri="postgresql://postgres@127.0.0.1:$port/$database?sslmode=disable"
    echo "$port" >"$cluster_dir/port"
}

stop_cluster() {
    local dir="$1"
    [ -n "$dir" ] && [ -d "$dir" ] || return 0
    local bin
    if bin="$(find_bin)" && [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

# Checks that the server a developer named answers, so that a wrong URI fails here, once, not in
# every test.
check_existing() {
    local bin
    bin="$(find_bin)" || fail "PostgreSQL's programs are not installed (scripts/install-deps.sh installs them)"
    local psql="$bin/psql"
    [ -x "$psql" ] || psql="psql"
    if ! PGCONNECT_TIMEOUT=5 "$psql" "${!variable}" -XAtqc 'select 1' >/dev/null; then
        fail "$variable is set but its server does not answer: ${!variable}"
    fi
}

parse_settings() {
    settings=()
    while [ $# -gt 0 ]; do
        case "$1" in
            -c)
                [ $# -ge 2 ] || fail "-c needs NAME=VALUE"
                settings+=("$2")
                shift 2
                ;;
            --)
                shift
                rest=("$@")
                return 0
                ;;
            *) fail "unknown argument $1" ;;
        esac
    done
    rest=()
}

command="${1:-}"
[ $# -gt 0 ] && shift
case "$command" in
    run)
        parse_settings "$@"
        [ ${#rest[@]} -gt 0 ] || fail "usage: $0 run [-c NAME=VALUE]... -- COMMAND [ARGS]..."
        if [ -n "${!variable:-}" ]; then
            check_existing
            echo "pg-test-cluster: using the server in $variable"
            exec "${rest[@]}"
        fi
        child=""
        # On an interrupt the command is ended first, then the cluster under it.
        interrupted() {
            [ -n "$child" ] && kill -TERM "$child" 2>/dev/null && wait "$child" 2>/dev/null
            exit "$1"
        }
        trap 'stop_cluster "$cluster_dir"' EXIT
        trap 'interrupted 130' INT
        trap 'interrupted 143' TERM
        started_at=$(date +%s%N)
        start_cluster "${settings[@]}"
        echo "pg-test-cluster: PostgreSQL on 127.0.0.1:$(cat "$cluster_dir/port") in $cluster_dir," \
            "started in $(((($(date +%s%N) - started_at)) / 1000000)) ms"
        export "$variable=$uri"
        # Not exec: the trap must outlive the command. In the background, so that a signal reaches
        # the trap at once rather than after the command ends; the command keeps this terminal.
        "${rest[@]}" <&0 &
        child=$!
        status=0
        wait "$child" || status=$?
        exit "$status"
        ;;
    start)
        parse_settings "$@"
        trap 'stop_cluster "$cluster_dir"' ERR
        start_cluster "${settings[@]}"
        trap - ERR
        echo "export $variable='$uri'"
        echo "# stop with: $0 stop $cluster_dir"
        ;;
    stop)
        [ $# -eq 1 ] || fail "usage: $0 stop DIR"
        case "$1" in
            "${TMPDIR:-/tmp}"/tarrowin-pg.*) stop_cluster "$1" ;;
            *) fail "$1 is not a folder this script made" ;;
        esac
        ;;
    *)
        sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//' >&2
        exit 2
        ;;
esac
