#!/usr/bin/env bash
# The C libraries of the browser build, from Debian's own source packages: Bullet (physics) and
# SQLite (the player's store). The desktop links Debian's compiled libraries; WebAssembly needs
# them compiled again, so their sources come from the same Debian releases through apt-get
# source (the install script keeps a deb-src list for it). Nothing is downloaded from anywhere
# else and nothing lands in the repository: they go to build/web-sources/.
#
#   scripts/web-sources.sh [DIR]      # default DIR: build/web-sources; idempotent
#
# Leaves DIR/bullet3/src (Bullet's three unity files and headers) and DIR/sqlite/sqlite3.c +
# sqlite3.h (the amalgamation, made from Debian's source tree with its own tool, which needs tclsh).
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$repo/build/web-sources}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
stamp="$out/.complete"
[[ -f "$stamp" ]] && exit 0

download="$out/download"
rm -rf "$download" "$out/bullet3" "$out/sqlite"
mkdir -p "$download"
cd "$download"
echo "web-sources: fetching Debian's bullet and sqlite3 sources into $out"
apt-get source --download-only -q bullet sqlite3 >/dev/null 2>&1 || {
  echo "web-sources: apt-get source failed; run scripts/install-deps.sh web (it adds the deb-src list) and retry" >&2
  exit 1
}

bullet_tarball="$(ls bullet_*.orig.tar.* | head -n1)"
sqlite_tarball="$(ls sqlite3_*.orig.tar.* | grep -v -- '-www' | head -n1)"

mkdir -p "$out/bullet3"
tar -xf "$bullet_tarball" -C "$out/bullet3" --strip-components=1 --wildcards '*/src/*'

echo "web-sources: making the SQLite amalgamation"
mkdir -p sqlite-tree sqlite-build "$out/sqlite"
tar -xf "$sqlite_tarball" -C sqlite-tree --strip-components=1
(cd sqlite-build && ../sqlite-tree/configure --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) || {
  echo "web-sources: the amalgamation could not be made; see $download/sqlite-build/*.log" >&2
  exit 1
}
cp sqlite-build/sqlite3.c sqlite-build/sqlite3.h "$out/sqlite/"

rm -rf "$download"
touch "$stamp"
echo "web-sources: ready in $out"
