#!/usr/bin/env bash
# The browser build's fonts: DejaVu Sans and DejaVu Sans Bold (fonts-dejavu-core) cut down with
# fonttools' pyftsubset to the characters the game can show, so the page carries ~50 KB of font
# instead of ~1.4 MB. The page preloads them at the desktop's font paths, where the text
# rasteriser (engine/render/gl/web/TextRasterizerStb.cpp) opens them.
#
#   scripts/web-fonts.sh OUT_DIR      # writes OUT_DIR/DejaVuSans.ttf and OUT_DIR/DejaVuSans-Bold.ttf
#
# Kept: Basic Latin, Latin-1 Supplement and Latin Extended-A (the game's own texts are ASCII;
# players' names on the leaderboard may be any Latin), General Punctuation, the currency and
# arrow blocks, U+FFFD (drawn for bytes that are not UTF-8) and the missing-glyph box drawn for
# anything else. Kept as well: the kerning pairs (GPOS 'kern', which stb_truetype applies).
# Dropped: hinting (stb_truetype draws unhinted), glyph substitutions, the maths table and
# glyph names. Idempotent: a font newer than its source and this script is left as it is.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out="$1"
source_dir=/usr/share/fonts/truetype/dejavu
script="${BASH_SOURCE[0]}"

if ! command -v pyftsubset >/dev/null 2>&1; then
  echo "web-fonts: pyftsubset is missing: install Debian's fonttools (scripts/install-deps.sh web)" >&2
  exit 1
fi

# Every block the game can show; check the game's texts for characters outside them with
#   grep -rnP '[^\x00-\x7F]' game content
unicodes="U+0020-007E,U+00A0-00FF,U+0100-017F,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+FFFD"

mkdir -p "$out"
for name in DejaVuSans DejaVuSans-Bold; do
  source="$source_dir/$name.ttf"
  target="$out/$name.ttf"
  if [[ ! -f "$source" ]]; then
    echo "web-fonts: $source is missing: install fonts-dejavu-core (scripts/install-deps.sh web)" >&2
    exit 1
  fi
  if [[ -f "$target" && "$target" -nt "$source" && "$target" -nt "$script" ]]; then
    continue
  fi
  # Written beside the target first, so an interrupted run leaves no half font behind.
  pyftsubset "$source" --output-file="$target.partial" --unicodes="$unicodes" \
    --layout-features=kern --no-hinting --desubroutinize --notdef-outline --no-glyph-names \
    --drop-tables+=GSUB,MATH,FFTM
  mv "$target.partial" "$target"
  echo "web-fonts: $target: $(stat -c %s "$source") -> $(stat -c %s "$target") bytes"
done
