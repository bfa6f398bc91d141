#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
#
#   scripts/install-deps.sh            the desktop game, the server, their tests and benchmarks
#   scripts/install-deps.sh browser    the same, plus the browser build and its tests: Debian's
#                                      emscripten, Chromium, Node.js and npm, and what makes the
#                                      browser's own copies of Bullet, SQLite and the fonts
#
# Idempotent: does nothing when all are present; refreshes the package lists only when one is
# missing; uses sudo only when not already root. The browser build compiles Bullet and SQLite
# from Debian's source packages, so `browser` also keeps a deb-src list for bookworm
# (/etc/apt/sources.list.d/swerve-deb-src.sources) when the system has none.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libsqlite3-dev libbullet-dev libcli11-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev libasound2-dev fonts-dejavu-core
  libcurl4-openssl-dev libcpp-httplib-dev libpng-dev libstb-dev libtinygltf-dev
  libboost-dev libhiredis-dev zlib1g-dev redis-server wrk nginx-light clang
  xvfb xauth libgl1-mesa-dri libgles-dev libegl-dev
  curl
)
browser_packages=(emscripten chromium tcl fonttools gzip)

want_browser=0
for argument in "$@"; do
  case "$argument" in
    browser) want_browser=1 ;;
    *)
      echo "usage: $0 [browser]" >&2
      exit 2
      ;;
  esac
done
if ((want_browser)); then
  packages+=("${browser_packages[@]}")
  # Node.js and npm come with emscripten's nodejs dependency on some systems and not others
  # (a NodeSource nodejs bundles npm; Debian's does not).
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

refresh_needed=0
if ((want_browser)); then
  source_list=/etc/apt/sources.list.d/swerve-deb-src.sources
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "install-deps: adding Debian's bookworm source list for the browser build ($source_list)"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      "${as_root[@]}" tee "$source_list" >/dev/null
    refresh_needed=1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0 && refresh_needed == 0)); then
  exit 0
fi

"${as_root[@]}" apt-get update -q
if ((${#missing[@]} > 0)); then
  echo "install-deps: installing ${missing[*]}"
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
