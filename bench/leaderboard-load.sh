#!/usr/bin/env bash
# The leaderboard server under load, against a floor measured in the same run: wrk's mixed load
# (bench/leaderboard-mixed.lua: 80 % top and around, 20 % posts) at 256 connections on 100,000 seeded
# players, three runs each of the floor (a cpp-httplib program answering a fixed 200 with as many
# threads), SQLite and PostgreSQL; then a kill -9 under load and a restart (every acknowledged score
# must be on the board), and a PostgreSQL restart under load (503s, then recovery without restarting
# the server). Prints min and median of the runs. Ports: PORT (default 18150) and the two after it.
# usage: bench/leaderboard-load.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
port=${PORT:-18150}
pg_port=$((port + 1))
floor_port=$((port + 2))
players=${PLAYERS:-100000}
connections=${CONNECTIONS:-256}
# cpp-httplib gives each kept-alive connection a thread of its own, so both sides get one per
# connection: with fewer, most connections wait their turn whatever the server does.
threads=${THREADS:-256}
duration=${DURATION:-10s}
runs=${RUNS:-3}
work=$(mktemp -d /tmp/plinkora-load.XXXXXX)
server=""
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
pg_user=""
[ "$(id -u)" -eq 0 ] && pg_user=postgres
as_pg() { if [ -n "$pg_user" ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi; }
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -d "$work/pg" ] && as_pg "$pg_bin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

week=$(python3 -c 'import time; t=int(time.time()); o=4*86400; print(o+((t-o)//604800)*604800)')
wait_for() {
  for _ in $(seq 300); do
    python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$1/v2', timeout=1)" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nothing answers on $1" >&2
  return 1
}
serve() {
  "$build/plinkora-leaderboard" --listen "127.0.0.1:$port" --threads "$threads" --read-rate 0 "$@" \
    2>>"$work/server.log" &
  server=$!
  wait_for "$port"
}
stop() {
  kill "$server"
  wait "$server" || true
  server=""
}
# wrk runs; prints "label: requests/s min median, p99 min median, non-2xx".
measure() {
  local label=$1 target=$2 rps=() p99=() bad=0
  for _ in $(seq "$runs"); do
    out=$(PLAYERS=$players THREADS=4 wrk -t4 -c"$connections" -d"$duration" --latency \
      -s bench/leaderboard-mixed.lua "http://127.0.0.1:$target")
    rps+=("$(echo "$out" | sed -n 's/^Requests\/sec: *//p')")
    p99+=("$(echo "$out" | awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) sub(/ms/, "", v); else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 } print v }')")
    bad=$((bad + $(echo "$out" | sed -n 's/.*Non-2xx or 3xx responses: *//p' | head -1 | grep -o '[0-9]*' || echo 0)))
  done
  python3 - "$label" "${rps[*]}" "${p99[*]}" "$bad" <<'PY'
import statistics, sys
label, rps, p99, bad = sys.argv[1], [float(x) for x in sys.argv[2].split()], [float(x) for x in sys.argv[3].split()], sys.argv[4]
print(f"{label}: requests/s min {min(rps):.0f} median {statistics.median(rps):.0f}; "
      f"p99 ms min {min(p99):.2f} median {statistics.median(p99):.2f}; non-2xx over the runs {bad}")
PY
}

echo "== floor: cpp-httplib answering a fixed 200 with $threads threads"
"$build/plinkora_http_floor" "$floor_port" "$threads" &
floor=$!
sleep 0.5
measure floor "$floor_port"
kill "$floor"

echo "== SQLite, $players players"
serve --database "$work/board.sqlite"
stop
python3 bench/leaderboard-seed.py "$players" "$week" | sqlite3 "$work/board.sqlite"
serve --database "$work/board.sqlite"
measure sqlite "$port"
echo "== kill -9 under load, SQLite"
python3 bench/leaderboard-kill.py "$port" "$players" 6 "$work/acks" &
poster=$!
sleep 3
kill -9 "$server"
wait "$server" 2>/dev/null || true
server=""
wait "$poster"
serve --database "$work/board.sqlite"
python3 bench/leaderboard-kill.py "$port" "$players" 0 "$work/acks" --check
stop

if [ ! -x "$pg_bin/initdb" ]; then
  echo "PostgreSQL is not installed: its runs are skipped"
  exit 0
fi
echo "== PostgreSQL, $players players"
mkdir "$work/pg"
[ -n "$pg_user" ] && chown "$pg_user" "$work" "$work/pg"
as_pg "$pg_bin/initdb" -D "$work/pg" -A trust -U plinkora -E UTF8 >/dev/null
as_pg "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-k $work -p $pg_port -c listen_addresses=127.0.0.1 -c max_connections=100" start >/dev/null
conninfo="host=127.0.0.1 port=$pg_port user=plinkora dbname=postgres"
serve --postgres "$conninfo" --db-connections 16
stop
python3 bench/leaderboard-seed.py "$players" "$week" | as_pg "$pg_bin/psql" "$conninfo" -q >/dev/null
serve --postgres "$conninfo" --db-connections 16
measure postgres "$port"
echo "== PostgreSQL restart under load"
python3 bench/leaderboard-kill.py "$port" "$players" 8 "$work/acks-pg" &
poster=$!
sleep 2
as_pg "$pg_bin/pg_ctl" -D "$work/pg" -m fast -w restart >/dev/null
wait "$poster"
python3 bench/leaderboard-kill.py "$port" "$players" 0 "$work/acks-pg" --check
echo "the same server answered before, during and after the restart (503 while the database was away)"
stop
