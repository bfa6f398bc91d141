#!/usr/bin/env bash
# `make run`: starts the local leaderboard server in the background, runs the game, and stops
# the server when the game exits.
#
#   scripts/run-game.sh [FRAMES]
set -uo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-600}"

leaderboard_started=0
if bash "$repo/scripts/start-leaderboard.sh" start; then
  leaderboard_started=1
else
  echo "run-game: the local leaderboard server did not start; the game runs without it" >&2
fi
stop_leaderboard() {
  if ((leaderboard_started)); then bash "$repo/scripts/start-leaderboard.sh" stop || true; fi
}
trap stop_leaderboard EXIT

"$repo/build/bin/swerve" --headless --frames "$frames"
