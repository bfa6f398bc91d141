#!/usr/bin/env bash
# The Debian package of a build tree, made by CPack as `make package` makes it, and checked the
# way a player's machine would meet it. One step per CTest test (tests/packaging/CMakeLists.txt):
#
#   package-test.sh make     BUILD_DIR WORK_DIR VERSION   cpack, then unpack into WORK_DIR/root
#   package-test.sh contents BUILD_DIR WORK_DIR VERSION   the exact file list, icons, menu entry, man pages
#   package-test.sh depends  BUILD_DIR WORK_DIR VERSION   Depends names every library the binaries link
#   package-test.sh service  BUILD_DIR WORK_DIR VERSION   the unit ships disabled and its command serves
#   package-test.sh runs     BUILD_DIR WORK_DIR VERSION   the unpacked game and server run, at VERSION
#
# Every check runs and reports; the step fails if any did.
set -uo pipefail

if (($# != 4)); then
  echo "usage: $0 make|contents|depends|service|runs BUILD_DIR WORK_DIR VERSION" >&2
  exit 2
fi
step="$1" build="$2" work="$3" version="$4"
deb="$work/swerve.deb"
root="$work/root"
game="$root/usr/games/swerve"
server="$root/usr/bin/swerve-lb"
icon_sizes=(16 24 32 48 64 128 256 512)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_equal() { # actual expected what
  [[ "$1" == "$2" ]] || fail "$3: got '$1', expected '$2'"
}
finish() {
  if ((failures > 0)); then
    echo "$step: $failures check(s) failed"
    exit 1
  fi
  echo "$step: all checks passed"
  exit 0
}

make_package() {
  rm -rf "$work"
  mkdir -p "$work"
  if ! cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack could not make the package"
    finish
  fi
  local made=("$work"/cpack/*.deb)
  expect_equal "${#made[@]}" 1 "packages made"
  expect_equal "${made[0]##*/}" "swerve_${version}_$(dpkg --print-architecture).deb" "package file name"
  mv "${made[0]}" "$deb" && dpkg-deb -x "$deb" "$root" && dpkg-deb -e "$deb" "$work/control" ||
    fail "the package does not unpack"
  rm -rf "$work/cpack/_CPack_Packages"  # the staged copy: as big as the package, and kept apart
}

check_contents() {
  local expected=(
    "-rwxr-xr-x ./usr/games/swerve"
    "-rwxr-xr-x ./usr/bin/swerve-lb"
    "-rw-r--r-- ./usr/share/applications/swerve.desktop"
    "-rw-r--r-- ./usr/share/man/man6/swerve.6.gz"
    "-rw-r--r-- ./usr/share/man/man1/swerve-lb.1.gz"
    "-rw-r--r-- ./usr/lib/systemd/system/swerve-lb.service"
    "-rw-r--r-- ./usr/share/doc/swerve/examples/swerve-lb.toml"
  )
  for size in "${icon_sizes[@]}"; do
    expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/swerve.png")
  done
  local listed
  listed="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $6}' | sort)"
  local wanted
  wanted="$(printf '%s\n' "${expected[@]}" | sort)"
  [[ "$listed" == "$wanted" ]] || fail "the package's files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$listed"))"

  for size in "${icon_sizes[@]}"; do
    local icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/swerve.png"
    [[ "$(file -b "$icon")" == "PNG image data, $size x $size,"* ]] || fail "$icon is not a $size x $size PNG: $(file -b "$icon")"
  done

  local entry="$root/usr/share/applications/swerve.desktop"
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
  local exec icon
  exec="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [[ -x "$root$exec" ]] || fail "the menu entry runs '$exec', which the package does not hold"
  [[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ]] || fail "the menu entry's icon '$icon' is not in the package"

  # A man page per binary, naming every option its --help lists (troff writes a dash as \-).
  local pair
  for pair in "$game:$root/usr/share/man/man6/swerve.6.gz" "$server:$root/usr/share/man/man1/swerve-lb.1.gz"; do
    local binary="${pair%%:*}" page="${pair#*:}" text option
    text="$(gzip -dc "$page")" || { fail "$page is not gzip"; continue; }
    [[ "$text" == *".TH "* ]] || fail "$page has no .TH line"
    for option in $("$binary" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
      [[ "$text" == *"${option//-/\\-}"* ]] || fail "$page does not describe $option"
    done
  done
}

check_depends() {
  local depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  local -A depended=()
  local item
  while read -r item; do
    depended["${item%% *}"]=1
  done < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//')
  [[ -n "${depended[fonts-dejavu-core]:-}" ]] || fail "Depends lacks fonts-dejavu-core (the game opens its fonts by path): $depends"
  # The game loads the mixer when the sound device opens and libcurl at its first request, so
  # no NEEDED entry names them.
  local loaded loaded_path loaded_owner game_needed
  game_needed="$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  for loaded in libSDL2_mixer-2.0.so.0 libcurl.so.4; do
    # Linked, it and what it brings would be loaded before the first frame again.
    ! grep -qxF "$loaded" <<<"$game_needed" || fail "the game links $loaded, which it loads itself when first needed"
    loaded_path="$(ldconfig -p | awk -v name="$loaded" '$1 == name {print $NF; exit}')"
    # With /usr merged the loader's path and the package's may differ by /usr.
    loaded_owner="$(dpkg-query -S "$loaded_path" "/usr$loaded_path" 2>/dev/null | sed 's/[:,].*//' | head -n 1)"
    [[ -n "$loaded_owner" && -n "${depended[$loaded_owner]:-}" ]] ||
      fail "Depends lacks ${loaded_owner:-the package of $loaded} (the game loads it at run time): $depends"
  done

  local binary soname path owner
  for binary in "$game" "$server"; do
    local -A path_of=()
    while read -r soname _ path _; do
      [[ -n "$path" && "$path" == /* ]] && path_of["$soname"]="$path"
    done < <(ldd "$binary")
    local needed
    mapfile -t needed < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    # One query for all: "package[:arch]: /path" for every installed path that holds a name.
    local owners
    owners="$(dpkg-query -S "${needed[@]}" 2>/dev/null)"
    for soname in "${needed[@]}"; do
      path="${path_of[$soname]:-}"
      if [[ -z "$path" ]]; then
        fail "${binary##*/} needs $soname, which does not resolve here"
        continue
      fi
      [[ "$path" != "$build"* ]] || fail "${binary##*/} links $path from the build tree"
      # With /usr merged the loader's path and the package's may differ by /usr.
      owner="$(awk -v a="$path" -v b="${path#/usr}" -v c="/usr$path" '$2 == a || $2 == b || $2 == c {sub(/[:,].*/, "", $1); print $1; exit}' <<<"$owners")"
      if [[ -z "$owner" ]]; then
        fail "${binary##*/} links $path, which no installed package holds"
      elif [[ -z "${depended[$owner]:-}" ]]; then
        fail "${binary##*/} links $soname from $owner, which Depends does not name: $depends"
      fi
    done
  done
}

check_service() {
  local unit="$root/usr/lib/systemd/system/swerve-lb.service"
  grep -q '^WantedBy=multi-user.target$' "$unit" || fail "the unit has no [Install] target to be enabled for"
  if dpkg-deb -c "$deb" | grep -q '\./etc/systemd/'; then fail "the package enables a unit by a link under /etc"; fi
  local script
  for script in "$work"/control/{preinst,postinst,prerm,postrm}; do
    [[ -f "$script" ]] || continue
    if grep -nE 'systemctl +(--[a-z]+ +)*(enable|start|restart)|deb-systemd-helper +enable|deb-systemd-invoke +(start|restart)|invoke-rc.d' "$script"; then
      fail "${script##*/} enables or starts a service"
    fi
  done

  # The unit's own command line, on the unpacked binary, with the shipped example settings and
  # a board, serves: %d is the credentials folder, the state folder is the working directory.
  local state="$work/service/state" credentials="$work/service/credentials"
  rm -rf "$work/service"
  mkdir -p "$state" "$credentials"
  {
    sed 's/^listen = .*/listen = "127.0.0.1:0"/' "$root/usr/share/doc/swerve/examples/swerve-lb.toml"
    echo 'board = ["Package_Test_Private_Code_0123456789abcdefgh:0123456789abcdef01234567"]'
  } >"$credentials/swerve-lb.toml"
  local command environment
  command="$(sed -n 's/^ExecStart=//p' "$unit")"
  environment="$(sed -n 's/^Environment=//p' "$unit")"
  command="${command//%d/$credentials}"
  command="${command//\/usr\/bin\/swerve-lb/$server}"
  environment="${environment//\/var\/lib\/swerve-lb/$state}"
  local ready="" said=""
  exec {log}< <(cd "$state" && exec env $environment $command 2>&1)
  local pid=$!
  while IFS= read -r -t 30 -u "$log" line; do
    [[ "$line" == "swerve-lb: ready on http://127.0.0.1:"* ]] && ready="$line" && break
    said+="$line"$'\n'
  done
  if [[ -z "$ready" ]]; then
    fail "the unit's command did not serve: $command (with $environment); it said: $said"
    kill "$pid" 2>/dev/null
    return
  fi
  local port="${ready#swerve-lb: ready on http://127.0.0.1:}"
  port="${port%%/*}"
  local answer=""
  if exec {http}<>"/dev/tcp/127.0.0.1/$port"; then
    printf 'GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&"$http"
    answer="$(head -c 12 <&"$http")"
    exec {http}>&-
  fi
  expect_equal "$answer" "HTTP/1.1 200" "the served /health's status line"
  [[ -f "$state/leaderboard.db" ]] || fail "the store is not the unit's default, $state/leaderboard.db"
  kill -TERM "$pid"
  wait "$pid"
  expect_equal "$?" 0 "swerve-lb's exit status after SIGTERM"
  exec {log}<&-
}

check_runs() {
  expect_equal "$(dpkg-deb -f "$deb" Version)" "$version" "the package's version"
  expect_equal "$("$game" --version)" "swerve $version" "swerve --version"
  expect_equal "$("$server" --version)" "swerve-lb $version" "swerve-lb --version"
  "$game" --help | grep -q -- '--version' || fail "swerve --help does not list --version"

  # The player's folders, as the installed game finds them by default.
  export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache"
  rm -rf "$HOME"
  mkdir -p "$HOME"
  local output
  # Five seconds of game time: past the boot scene, the driver is on the road.
  output="$("$game" --headless --autoplay --frames 300 2>&1)" || fail "the headless run failed: $output"
  [[ "$output" == *"ran 300 frames headless"*"active scene 'Gameplay'"* && "$output" == *"run state Playing"* ]] ||
    fail "the headless run did not get to play: $output"
  [[ -f "$XDG_DATA_HOME/swerve/store.sqlite" ]] || fail "the game saved nothing in \$XDG_DATA_HOME/swerve"

  # A window with GL and the fonts from /usr/share/fonts: SDL's offscreen driver, Mesa's
  # software renderer. Mesa's allocations live to the end, so leaks are not counted here.
  output="$(SDL_VIDEODRIVER=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$game" --autoplay --frames 30 --screenshot "$work/shot.png" 2>&1)" || fail "the offscreen run failed: $output"
  [[ "$(file -b "$work/shot.png" 2>/dev/null)" == "PNG image data, 540 x 960,"* ]] ||
    fail "the offscreen run left no 540 x 960 screenshot: $output"
  if grep -i 'font' <<<"$output"; then fail "the offscreen run had trouble with its fonts"; fi
}

case "$step" in
  make) make_package ;;
  contents) check_contents ;;
  depends) check_depends ;;
  service) check_service ;;
  runs) check_runs ;;
  *)
    echo "usage: $0 make|contents|depends|service|runs BUILD_DIR WORK_DIR VERSION" >&2
    exit 2
    ;;
esac
finish
