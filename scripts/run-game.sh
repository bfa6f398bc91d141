#!/usr/bin/env bash
# `make run`: starts the local leaderboard server in the background, runs the game, and stops
# the server when the game exits.
#
#   scripts/run-game.sh [DEMO_FRAMES]
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) the game opens its window and runs until it
# is closed. Without one it says so and plays an autoplay demo of DEMO_FRAMES frames (default
# 600, ten seconds) on a virtual display (xvfb-run -a, Mesa's software GL), then writes the
# last frame to build/swerve-demo.png for you to look at. Without xvfb-run either, the demo
# runs headless and prints what happened. Extra arguments for the game go in SWERVE_ARGS.
set -uo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-600}"
game="$repo/build/bin/swerve"
read -r -a extra <<<"${SWERVE_ARGS:-}"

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

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  "$game" "${extra[@]}"
  exit $?
fi

shot="$repo/build/swerve-demo.png"
echo "run-game: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open here."
if command -v xvfb-run >/dev/null 2>&1; then
  echo "run-game: playing a ${frames}-frame autoplay demo on a virtual display; the last frame goes to $shot"
  xvfb-run -a -s "-screen 0 1024x1024x24" "$game" --autoplay --frames "$frames" --screenshot "$shot" "${extra[@]}"
  status=$?
  ((status == 0)) && echo "run-game: open $shot to see the run, or run 'make run' where there is a display to play"
  exit $status
fi
echo "run-game: xvfb-run is missing too (make deps installs it); running the demo headless instead"
"$game" --headless --autoplay --frames "$frames" "${extra[@]}"
