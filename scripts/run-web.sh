#!/usr/bin/env bash
# `make run-web`: serves the browser build (build/web) and the local leaderboard with one
# swerve-lb, on every network interface, so a phone on the same network can play. Runs until
# Ctrl+C.
#
#   scripts/run-web.sh                      # port 8080; SWERVE_WEB_PORT=NNNN for another
#
# The board is the desktop's local one (scripts/start-leaderboard.sh): the same codes and
# scores, kept in ${XDG_DATA_HOME:-$HOME/.local/share}/swerve/. A desktop leaderboard server
# still running from `make run` is stopped first, as both would write the same store.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}/swerve"
port="${SWERVE_WEB_PORT:-8080}"
binary="${SWERVE_LB_BIN:-$repo/build/bin/swerve-lb}"
web="$repo/build/web"

[[ -f "$web/index.html" ]] || { echo "run-web: $web has no browser build; run 'make web' first" >&2; exit 1; }
[[ -x "$binary" ]] || { echo "run-web: $binary is missing; run 'make build' first" >&2; exit 1; }

bash "$repo/scripts/start-leaderboard.sh" stop >/dev/null
bash "$repo/scripts/start-leaderboard.sh" codes

echo "run-web: open one of these on a phone on this network (Ctrl+C stops the server):"
for address in $(hostname -I 2>/dev/null || true); do
  [[ "$address" == *:* ]] && continue  # IPv4 is what a phone's address bar takes most easily
  echo "    http://$address:$port/"
done
echo "    http://127.0.0.1:$port/   (this machine)"
echo "run-web: over plain http a phone plays and keeps its saves, but installs the game and keeps"
echo "         its offline copy only from https (or this machine's own address): put a TLS proxy"
echo "         in front of this port to offer that."
exec "$binary" --listen "0.0.0.0:$port" --store "sqlite:$data/leaderboard.db" \
  --config "$data/leaderboard-server.toml" --web "$web"
