#!/usr/bin/env bash
# Builds the leaderboard server's path-parser fuzz target with clang (libFuzzer + ASan + UBSan)
# and runs it for a bounded time over a copy of the seed corpus.
#
#   scripts/fuzz-server.sh            # 60 seconds
#   scripts/fuzz-server.sh 300        # 300 seconds
#
# Installs clang and its libFuzzer runtime first (scripts/install-deps.sh fuzz; CXX_FUZZ names
# another compiler and skips that). Builds into build/fuzz/; new inputs found go to
# build/fuzz/corpus/, crashes to build/fuzz/crash-*.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="$repo/build/fuzz"
compiler="${CXX_FUZZ:-clang++}"

[[ -n "${CXX_FUZZ:-}" ]] || bash "$repo/scripts/install-deps.sh" fuzz
if ! command -v "$compiler" >/dev/null; then
  echo "fuzz-server: $compiler not found (scripts/install-deps.sh fuzz installs clang++)" >&2
  exit 1
fi

mkdir -p "$out/corpus"
cp -n "$repo"/server/fuzz/seed-corpus/* "$out/corpus/" 2>/dev/null || true

"$compiler" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$repo" \
  "$repo/server/fuzz/PathFuzzTarget.cpp" \
  "$repo/server/protocol/NameEscaping.cpp" \
  "$repo/server/protocol/NameHygiene.cpp" \
  "$repo/server/protocol/RequestPath.cpp" \
  "$repo/server/protocol/BoardRendering.cpp" \
  "$repo/server/static/SitePath.cpp" \
  -o "$out/path-fuzzer"

cd "$out"
./path-fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus
