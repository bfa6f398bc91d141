#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, and nothing for the others:
#
#   scripts/install-deps.sh [run]     build and run the game and the server (make run, make build)
#   scripts/install-deps.sh package   run's, and what CPack's Debian package takes (make package)
#   scripts/install-deps.sh web       build the browser version (make web): Debian's emscripten,
#                                     and what makes the browser's own Bullet, SQLite and fonts
#   scripts/install-deps.sh test      run's, package's and web's, and what the tests add: GoogleTest,
#                                     cpp-httplib, Redis, Xvfb, Chromium, npm (make test)
#   scripts/install-deps.sh bench     run's and web's, and the benchmarks': Google Benchmark, wrk,
#                                     nginx, Redis, Chromium (make bench, scripts/bench-leaderboard.sh)
#   scripts/install-deps.sh fuzz      clang with its libFuzzer runtime (scripts/fuzz-server.sh)
#
# Several purposes may be named at once. Idempotent: does nothing when all are present; refreshes
# the package lists only when one is missing; uses sudo only when not already root; installs
# without Recommends. The web build compiles Bullet and SQLite from Debian's source packages, so
# `web` (and so `test` and `bench`) also keeps a deb-src list for bookworm
# (/etc/apt/sources.list.d/swerve-deb-src.sources) when the system has none.
#
# No service is left enabled or running: redis-server and nginx are the only packages here that
# bring one, and the tests and benchmarks start instances of their own. While installing, a
# policy-rc.d keeps them from starting (unless the system has its own policy); a service whose
# package this run installed is then disabled and, if running anyway, stopped.
set -euo pipefail

# Building and running the game and the server. xvfb and xauth are added where there is no
# display: `make run` then plays its demo on a virtual display (scripts/run-game.sh).
run_packages=(
  build-essential cmake ninja-build pkg-config
  libglm-dev libsqlite3-dev libbullet-dev libcli11-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev libasound2-dev fonts-dejavu-core
  libcurl4-openssl-dev libpng-dev libstb-dev libtinygltf-dev
  libboost-dev libhiredis-dev zlib1g-dev
  libgles-dev libegl-dev libgl1-mesa-dri
)
# CPack's Debian generator finds the ELF files to hand to dpkg-shlibdeps with file(1).
package_packages=(file)
# The browser build: emscripten (with Node.js, which also draws the icons), fonttools to cut the
# fonts down, tcl and the host's compiler to make SQLite's amalgamation from Debian's source.
web_packages=(build-essential cmake ninja-build emscripten fonts-dejavu-core fonttools tcl gzip)
# The browser tests' and benchmark's runner (tests/web): Chromium, and npm for its packages.
browser_runner_packages=(chromium)
# The desktop and server tests: the HTTP tests' servers, the Redis store's, the bare X server of
# the full-screen test (Mesa draws in software), the .desktop entry's validator.
test_packages=(libgtest-dev libgmock-dev libcpp-httplib-dev redis-server xvfb xauth desktop-file-utils)
bench_packages=(libbenchmark-dev wrk nginx-light redis-server curl)
fuzz_packages=(clang libclang-rt-14-dev)

# Service name by the package that ships it.
declare -A service_of_package=([redis-server]=redis-server [nginx-common]=nginx)

want_web=0
want_browser_runner=0
packages=()
(($# > 0)) || set -- run
for purpose in "$@"; do
  case "$purpose" in
    run) packages+=("${run_packages[@]}") ;;
    package) packages+=("${run_packages[@]}" "${package_packages[@]}") ;;
    web) want_web=1 ;;
    test)
      packages+=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}")
      want_web=1 want_browser_runner=1
      ;;
    bench)
      packages+=("${run_packages[@]}" "${bench_packages[@]}")
      want_web=1 want_browser_runner=1
      ;;
    fuzz) packages+=("${fuzz_packages[@]}") ;;
    *)
      echo "usage: $0 [run|package|web|test|bench|fuzz]..." >&2
      exit 2
      ;;
  esac
done
if [[ " ${packages[*]} " == *" build-essential "* && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  packages+=(xvfb xauth)
fi
((want_web)) && packages+=("${web_packages[@]}")
if ((want_browser_runner)); then
  packages+=("${browser_runner_packages[@]}")
  # npm comes with Node.js on some systems and not others (a NodeSource nodejs bundles it;
  # Debian's does not).
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

is_installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]; }

refresh_needed=0
if ((want_web)); then
  source_list=/etc/apt/sources.list.d/swerve-deb-src.sources
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "install-deps: adding Debian's bookworm source list for the browser build ($source_list)"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      "${as_root[@]}" tee "$source_list" >/dev/null
    refresh_needed=1
  fi
fi

missing=()
declare -A seen=()
for p in "${packages[@]}"; do
  [[ -n "${seen[$p]:-}" ]] && continue
  seen[$p]=1
  is_installed "$p" || missing+=("$p")
done

if ((${#missing[@]} == 0 && refresh_needed == 0)); then
  exit 0
fi

"${as_root[@]}" apt-get update -q
((${#missing[@]} > 0)) || exit 0

services_before=()
for package in "${!service_of_package[@]}"; do
  is_installed "$package" && services_before+=("$package")
done

policy=/usr/sbin/policy-rc.d
own_policy=0
if [[ ! -e "$policy" ]]; then
  # invoke-rc.d and deb-systemd-invoke ask this before starting anything: 101 is "not allowed".
  printf '#!/bin/sh\n# Written by swerve install-deps.sh for the length of one apt-get install.\ncase "$1" in\n  %s) exit 101 ;;\nesac\nexit 0\n' \
    "$(IFS='|'; echo "${service_of_package[*]}")" | "${as_root[@]}" tee "$policy" >/dev/null
  "${as_root[@]}" chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { if ((own_policy)); then "${as_root[@]}" rm -f "$policy"; fi; }
trap remove_policy EXIT

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
remove_policy
own_policy=0

for package in "${!service_of_package[@]}"; do
  is_installed "$package" || continue
  [[ " ${services_before[*]} " == *" $package "* ]] && continue  # the system's own: left as it was
  service="${service_of_package[$package]}"
  if command -v systemctl >/dev/null 2>&1; then
    "${as_root[@]}" systemctl disable --quiet "$service.service" 2>/dev/null || true
    if [[ -d /run/systemd/system ]] && systemctl is-active --quiet "$service.service"; then
      "${as_root[@]}" systemctl stop "$service.service"
    fi
  fi
  if [[ ! -d /run/systemd/system && -x "/etc/init.d/$service" ]]; then  # another init, or none
    if command -v update-rc.d >/dev/null 2>&1; then "${as_root[@]}" update-rc.d "$service" disable >/dev/null 2>&1 || true; fi
    if "${as_root[@]}" "/etc/init.d/$service" status >/dev/null 2>&1; then "${as_root[@]}" "/etc/init.d/$service" stop >/dev/null; fi
  fi
  echo "install-deps: $service (from $package) is installed disabled and stopped; the tests and benchmarks start their own"
done
