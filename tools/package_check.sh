#!/usr/bin/env bash
# The Debian package, checked as CI checks it (after make test, which leaves build/quillmere):
# make deb; lintian finds no error in the .deb; the menu entry and the metainfo validate and name
# the command, icons and window class the package has. It is unpacked into a scratch root
# (dpkg -x: nothing is installed on the machine), its links are relative and it runs from there:
# started from another folder with the headless set-up, the unpacked program plays the recorded
# playthrough (tests/adventure/playthrough/) to the recorded profiles, as the build folder's
# program does beside it; and a copy of it and one of build/quillmere share one save folder's
# lock, whichever starts first. tools/package_check.sh --no-build checks the .deb in build/deb/
# as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
[ "${1:-}" = "--no-build" ] || make deb
debs=(build/deb/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package: want one .deb in build/deb/" >&2
  exit 1
fi
deb=$src/${debs[0]}
[ -x build/quillmere ] || { echo "package: build/quillmere is missing (make build)" >&2; exit 1; }
id=io.github.quillmere.Quillmere
say() { echo "package: [${SECONDS} s] $*"; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/qmpackage-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

say "lintian ${deb#"$src"/}"
lintian --fail-on error "$deb"

root=$scratch/root
dpkg -x "$deb" "$root"
say "desktop-file-validate, appstreamcli validate"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"

# The validators see each file alone: the entry names the command, the icon and the window's
# class (SDL's WM_CLASS is the program's file name), the metainfo the entry.
desktop=$root/usr/share/applications/$id.desktop
for want in "Exec=quillmere" "Icon=$id" "StartupWMClass=$(basename "$(readlink -f "$root/usr/games/quillmere")")"; do
  grep -qxF "$want" "$desktop" || { echo "package: the menu entry lacks $want" >&2; exit 1; }
done
for n in 16 22 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${n}x$n/apps/$id.png" ] || { echo "package: no ${n}x$n icon" >&2; exit 1; }
done
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  { echo "package: the metainfo does not launch $id.desktop" >&2; exit 1; }

# A link that names an absolute path would lead out of the unpacked tree.
absolute=$(find "$root" -type l -lname '/*')
[ -z "$absolute" ] || { echo "package: links to absolute paths: $absolute" >&2; exit 1; }
game=$root/usr/games/quillmere
[ -x "$game" ] || { echo "package: no usr/games/quillmere" >&2; exit 1; }

# The program headless, drawing nothing, on the folders below $1, from a folder of its own. It
# takes the place of the shell it runs in: call it in a subshell, ( run ... ) or run ... &.
run() {
  local home=$1 prog=$2
  shift 2
  mkdir -p "$home/home" "$home/data" "$home/run" "$home/cwd"
  cd "$home/cwd"
  exec env -i SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy QM_CLOCK=virtual \
    QM_AUDIO=manual QM_RENDER=off HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
    "$@" "$prog"
}
savefolder() { echo "$1/data/dovevevozad/Quillmere Mahjong-v-0-0-2"; }

# Each recorded start is a start of the program on the save folder the start before left. The
# unpacked program and the build folder's each play it on folders of their own, and both must
# leave the recorded profiles.
rec=$src/tests/adventure/playthrough
for input in "$rec"/input*.txt; do
  n=${input##*/input}
  n=${n%.txt}
  for who in package build; do
    prog=$game
    [ $who = package ] || prog=$src/build/quillmere
    status=0
    (run "$scratch/play-$who" "$prog" QM_INPUT="$input" QM_FRAME_LIMIT=1500000) >"$scratch/play$n-$who.txt" 2>&1 ||
      status=$?
    if [ "$status" -ne 0 ]; then
      echo "package: start $n of the $who's program ended with $status:" >&2
      cat "$scratch/play$n-$who.txt" >&2
      exit 1
    fi
    if ! cmp "$(savefolder "$scratch/play-$who")/players1.ppp" "$rec/profile$n.ppp"; then
      echo "package: start $n of the playthrough: the $who's program left another profile than the recording" >&2
      exit 1
    fi
  done
  say "playthrough start $n: the package's program and the build's left the recorded profile"
done

# One copy plays on a save folder, the other ends at once and silently with status 0.
lock() {
  local first=$1 second=$2 home=$scratch/lock$3
  run "$home" "$first" QM_FRAME_LIMIT=100000000 >"$home.first.txt" 2>&1 &
  local pid=$!
  pids+=("$pid")
  # The first copy holds the lock before it writes its first settings.
  local waited=0
  until [ -f "$(savefolder "$home")/settings.txt" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "package: $first ended before it saved, saying:" >&2
      cat "$home.first.txt" >&2
      exit 1
    fi
    [ $waited -lt 1200 ] || { echo "package: $first saved nothing in two minutes" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
  done
  local status=0 start=$SECONDS
  run "$home" "$second" QM_FRAME_LIMIT=100000000 >"$home.second.txt" 2>&1 &
  local second_pid=$!
  pids+=("$second_pid")
  waited=0
  while kill -0 "$second_pid" 2>/dev/null; do
    [ $waited -lt 1200 ] || { echo "package: $second still runs beside $first" >&2; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$second_pid" || status=$?
  if [ "$status" -ne 0 ] || [ -s "$home.second.txt" ]; then
    echo "package: $second beside $first ended with $status, saying:" >&2
    cat "$home.second.txt" >&2
    exit 1
  fi
  kill -0 "$pid" 2>/dev/null || { echo "package: $first ended while the second copy ran" >&2; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  say "$second beside $first ended at once ($((SECONDS - start)) s), silently"
}
lock "$game" "$src/build/quillmere" 1
lock "$src/build/quillmere" "$game" 2
say "all checks passed"
