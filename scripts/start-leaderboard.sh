#!/usr/bin/env bash
# Starts or stops the local leaderboard server for `make run`.
#
#   scripts/start-leaderboard.sh start   # returns once the server is ready; idempotent
#   scripts/start-leaderboard.sh stop    # SIGTERM, waits for a clean stop; idempotent
#   scripts/start-leaderboard.sh codes   # only draws the board's codes if there are none yet
#
# On the first start it creates a board with fresh random codes (44 characters [A-Za-z0-9_]
# private, 24 lower-case hex public) and keeps them in the data folder
# ${XDG_DATA_HOME:-$HOME/.local/share}/swerve/. Each start writes the game's leaderboard
# settings to leaderboard.json there (baseUrl, probeUrl, privateCode, publicCode). Files holding
# codes are mode 0600, and the codes reach the server through its configuration file, never
# its command line. A leaderboard.json that points anywhere but 127.0.0.1 is a studio's own
# setting: it is left alone and no local server is started.
#
# Environment: SWERVE_LB_PORT (default 0: any free port), SWERVE_LB_BIN (default
# build/bin/swerve-lb of this checkout).
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}/swerve"
server_config="$data/leaderboard-server.toml"
game_config="$data/leaderboard.json"
pid_file="$data/swerve-lb.pid"
log_file="$data/swerve-lb.log"
binary="${SWERVE_LB_BIN:-$repo/build/bin/swerve-lb}"
port="${SWERVE_LB_PORT:-0}"

umask 077

running_pid() {
  [[ -f "$pid_file" ]] || return 1
  local pid
  pid="$(cat "$pid_file")"
  [[ "$pid" =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null &&
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q swerve-lb && echo "$pid"
}

random_private_code() { LC_ALL=C tr -dc 'A-Za-z0-9_' </dev/urandom | head -c 44 || true; }
random_public_code() { od -An -tx1 -N12 /dev/urandom | tr -d ' \n'; }

# Draws the board's codes into the server's configuration file on the first start.
ensure_codes() {
  mkdir -p "$data"
  chmod 700 "$data"
  if [[ ! -f "$server_config" ]]; then
    local private public
    private="$(random_private_code)"
    public="$(random_public_code)"
    if [[ ${#private} -ne 44 || ${#public} -ne 24 ]]; then
      echo "start-leaderboard: could not draw random codes from /dev/urandom" >&2
      return 1
    fi
    printf '# Board codes of the local leaderboard (secret: keep this file 0600).\nboard = ["%s:%s"]\n' \
      "$private" "$public" >"$server_config.tmp"
    mv "$server_config.tmp" "$server_config"
  fi
  chmod 600 "$server_config"
}

start() {
  mkdir -p "$data"
  chmod 700 "$data"
  if [[ -f "$game_config" ]] && ! grep -q '"baseUrl": "http://127.0.0.1:' "$game_config"; then
    echo "start-leaderboard: $game_config points at another server; not starting a local one"
    return 0
  fi
  if pid="$(running_pid)"; then
    echo "start-leaderboard: already running (pid $pid)"
    return 0
  fi
  if [[ ! -x "$binary" ]]; then
    echo "start-leaderboard: $binary is missing; build it first (make build)" >&2
    return 1
  fi

  ensure_codes || return 1
  local codes
  codes="$(sed -n 's/^board = \["\([A-Za-z0-9_]*\):\([0-9a-f]*\)"\]$/\1 \2/p' "$server_config")"
  read -r private public <<<"$codes" || true
  if [[ -z "${private:-}" || -z "${public:-}" ]]; then
    echo "start-leaderboard: $server_config holds no board line; remove it to draw new codes" >&2
    return 1
  fi

  : >"$log_file"
  nohup "$binary" --listen "127.0.0.1:$port" --store "sqlite:$data/leaderboard.db" \
    --config "$server_config" >>"$log_file" 2>&1 </dev/null &
  local pid=$!
  echo "$pid" >"$pid_file"

  local ready=""
  for _ in $(seq 100); do
    ready="$(grep -m1 '^swerve-lb: ready on ' "$log_file" || true)"
    [[ -n "$ready" ]] && break
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [[ -z "$ready" ]]; then
    echo "start-leaderboard: the server did not start; its log:" >&2
    cat "$log_file" >&2
    kill "$pid" 2>/dev/null || true
    rm -f "$pid_file"
    return 1
  fi
  local bound_port
  bound_port="$(sed -n 's|^swerve-lb: ready on http://127\.0\.0\.1:\([0-9]*\)/lb/.*|\1|p' <<<"$ready")"

  printf '{\n  "baseUrl": "http://127.0.0.1:%s/lb/",\n  "probeUrl": "http://127.0.0.1:%s/health",\n  "privateCode": "%s",\n  "publicCode": "%s"\n}\n' \
    "$bound_port" "$bound_port" "$private" "$public" >"$game_config.tmp"
  chmod 600 "$game_config.tmp"
  mv "$game_config.tmp" "$game_config"
  echo "start-leaderboard: serving on http://127.0.0.1:$bound_port/lb/ (pid $pid, log $log_file)"
}

stop() {
  local pid
  if ! pid="$(running_pid)"; then
    rm -f "$pid_file"
    return 0
  fi
  kill -TERM "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "start-leaderboard: pid $pid did not stop within 10 s; see $log_file" >&2
    return 1
  fi
  rm -f "$pid_file"
  echo "start-leaderboard: stopped"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  codes) ensure_codes ;;
  *)
    echo "usage: $0 start|stop|codes" >&2
    exit 2
    ;;
esac
