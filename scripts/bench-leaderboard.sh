#!/usr/bin/env bash
# Load benchmark of the leaderboard server on loopback, bounded in time, with wrk:
#   - downloads of a 1,000-entry board in pipe form, and nginx serving the same bytes as a static
#     file, side by side;
#   - writes of random names (each acknowledged only after its group commit).
# Runs once with the SQLite store and once with the Redis store, then prints the figures.
#
#   scripts/bench-leaderboard.sh              # 10 s per run, 64 connections
#   BENCH_SECONDS=5 BENCH_CONNECTIONS=64 BENCH_SERVER_THREADS=2 scripts/bench-leaderboard.sh
#
# Builds nothing: expects build/bin/swerve-lb (make build). Needs wrk, nginx and redis-server
# (scripts/install-deps.sh bench). Everything listens on 127.0.0.1 and is stopped on exit.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
binary="${SWERVE_LB_BIN:-$repo/build/bin/swerve-lb}"
seconds="${BENCH_SECONDS:-10}"
connections="${BENCH_CONNECTIONS:-64}"
server_threads="${BENCH_SERVER_THREADS:-2}"
wrk_threads="${BENCH_WRK_THREADS:-2}"
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
redis_bin="$(command -v redis-server || echo /usr/bin/redis-server)"

for tool in "$binary" "$nginx_bin" "$redis_bin" "$(command -v wrk || echo wrk)"; do
  if [[ ! -x "$tool" ]]; then
    echo "bench-leaderboard: $tool is missing (make build; scripts/install-deps.sh bench)" >&2
    exit 1
  fi
done

work="$(mktemp -d /tmp/swerve-lb-bench.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  local port
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "bench-leaderboard: no free port found" >&2
  exit 1
}

wait_for_port() {
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "bench-leaderboard: nothing listens on port $1" >&2
  exit 1
}

# Throw-away codes for this run only.
private="$(LC_ALL=C tr -dc 'A-Za-z0-9_' </dev/urandom | head -c 44 || true)"
public="$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')"
printf 'board = ["%s:%s"]\n' "$private" "$public" >"$work/boards.toml"
chmod 600 "$work/boards.toml"

start_server() { # store -> sets server_port
  local log="$work/swerve-lb-$RANDOM.log"
  "$binary" --listen 127.0.0.1:0 --store "$1" --config "$work/boards.toml" --threads "$server_threads" \
    --write-rate 0 --max-entries 100000000 >"$log" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    grep -q '^swerve-lb: ready on' "$log" && break
    sleep 0.05
  done
  server_port="$(sed -n 's|^swerve-lb: ready on http://127\.0\.0\.1:\([0-9]*\)/lb/.*|\1|p' "$log")"
  if [[ -z "$server_port" ]]; then
    echo "bench-leaderboard: swerve-lb did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" 2>/dev/null || true
}

seed_board() { # 1,000 entries through the server itself, on one kept-alive connection
  local list="$work/seed.curl"
  : >"$list"
  for i in $(seq 1000); do
    printf 'url = "http://127.0.0.1:%s/lb/%s/add/player%04d/%d/%d"\noutput = /dev/null\n' \
      "$server_port" "$private" "$i" $(((i * 7919) % 100000)) $((i % 600)) >>"$list"
  done
  curl -s -K "$list"
}

# wrk figures of one run: requests/s, p99, total, non-2xx
run_wrk() { # url [script]
  local args=(-t"$wrk_threads" -c"$connections" -d"${seconds}s" --latency --timeout 5s)
  [[ -n "${2:-}" ]] && args+=(-s "$2")
  wrk "${args[@]}" "$1" >"$work/wrk.out" 2>&1 || true
  local rps p99 total errors
  rps="$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.out")"
  p99="$(awk '$1 == "99%" {print $2}' "$work/wrk.out")"
  total="$(awk '/requests in/ {print $1}' "$work/wrk.out")"
  errors="$(awk -F': ' '/Non-2xx or 3xx responses/ {print $2}' "$work/wrk.out")"
  echo "${rps:-0} ${p99:-?} ${total:-0} ${errors:-0}"
}

cat >"$work/writes.lua" <<LUA
local prefix = "/lb/$private/add/"
local counter = 0
function setup(thread) thread:set("id", math.random(1, 1000000000)) end
function request()
  counter = counter + 1
  local name = string.format("r%x-%x-%d", id, math.random(0, 0xffffff), counter)
  return wrk.format("GET", prefix .. name .. "/" .. math.random(0, 1000000))
end
LUA

# nginx serving the board bytes as a static file
nginx_port="$(free_port)"
mkdir -p "$work/www" "$work/nginx"
chmod 755 "$work" "$work/www"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $server_threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location / { default_type text/plain; }
  }
}
CONF

results=()
bench_store() { # label store-address
  local label="$1"
  start_server "$2"
  seed_board
  curl -s "http://127.0.0.1:$server_port/lb/$public/pipe" >"$work/www/board.txt"
  chmod 644 "$work/www/board.txt"
  local lines bytes
  lines="$(wc -l <"$work/www/board.txt")"
  bytes="$(wc -c <"$work/www/board.txt")"
  if [[ "$lines" -ne 1000 ]]; then
    echo "bench-leaderboard: the seeded board has $lines entries, not 1000" >&2
    exit 1
  fi

  if [[ -z "${nginx_pid:-}" ]]; then
    "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
    nginx_pid=$!
    pids+=("$nginx_pid")
    wait_for_port "$nginx_port"
  fi

  read -r lb_rps lb_p99 _ lb_errors < <(run_wrk "http://127.0.0.1:$server_port/lb/$public/pipe")
  read -r ng_rps ng_p99 _ _ < <(run_wrk "http://127.0.0.1:$nginx_port/board.txt")
  read -r wr_rps wr_p99 wr_total wr_errors < <(run_wrk "http://127.0.0.1:$server_port/" "$work/writes.lua")
  local acknowledged=$((wr_total - wr_errors))
  local ack_rate
  ack_rate="$(awk -v a="$acknowledged" -v s="$seconds" 'BEGIN {printf "%.0f", a / s}')"
  local ratio
  ratio="$(awk -v a="$lb_rps" -v b="$ng_rps" 'BEGIN {if (b > 0) printf "%.0f", 100 * a / b; else print "?"}')"
  local on_board
  on_board="$(curl -s "http://127.0.0.1:$server_port/lb/$public/pipe" | wc -l)"
  stop_server
  results+=("$(printf '%-7s %6s B  %10s %9s  %10s %9s  %5s%%  %10s %9s  %8s  %9s' \
    "$label" "$bytes" "$lb_rps" "$lb_p99" "$ng_rps" "$ng_p99" "$ratio" "$ack_rate" "$wr_p99" \
    "$wr_errors" "$on_board")")
}

bench_store sqlite "sqlite:$work/bench.db"

redis_port="$(free_port)"
mkdir -p "$work/redis"
"$redis_bin" --port "$redis_port" --bind 127.0.0.1 --dir "$work/redis" --save "" \
  --appendonly yes --appendfsync everysec --daemonize no >"$work/redis/redis.log" 2>&1 &
pids+=("$!")
wait_for_port "$redis_port"
bench_store redis "redis://127.0.0.1:$redis_port"

echo
echo "Leaderboard load benchmark: ${seconds}s per run, $connections connections, wrk -t$wrk_threads," \
  "$server_threads server threads (swerve-lb and nginx), $(nproc) cores"
printf '%-7s %8s  %10s %9s  %10s %9s  %6s  %10s %9s  %8s  %9s\n' \
  store board "pipe req/s" "pipe p99" "nginx r/s" "nginx p99" "ratio" "writes/s" "write p99" "refused" "on board"
for line in "${results[@]}"; do echo "$line"; done
echo "writes/s: acknowledged writes of random names per second (answered OK after commit);"
echo "redis runs with appendonly yes, appendfsync everysec; sqlite with WAL, synchronous=FULL."
