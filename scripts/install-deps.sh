#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: does nothing when all are present; refreshes the package lists only when one is
# missing; uses sudo only when not already root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libsqlite3-dev libbullet-dev libcli11-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libcurl4-openssl-dev libcpp-httplib-dev libpng-dev libstb-dev libtinygltf-dev
  libboost-dev libhiredis-dev zlib1g-dev redis-server wrk nginx-light clang
  xvfb xauth libgl1-mesa-dri libgles-dev libegl-dev
  curl
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
