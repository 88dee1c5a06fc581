#!/usr/bin/env bash
# Measures the real program in a real X window: CPU share of one core, peak memory (VmHWM), the
# time until its window is on screen and until its first frame, and the per-frame cost split the
# program writes under QM_FRAMESTATS. Starts its own Xvfb (no graphics card, the common case on
# virtual machines and remote desktops), drives the game to each scene with xdotool and measures
# it for a while.
#
#   bench/measure.sh [options] [other-program ...]
#     --build DIR       the build folder holding quillmere and data/ (default: build)
#     --display N       X display number for the private Xvfb (default 97)
#     --screen WxH      Xvfb screen size (default 1280x1024)
#     --seconds S       measuring time per scene (default 10)
#     --scenes LIST     comma-separated, from: start, menu, static, level, levels (default: all)
#     --window          play in the 800 x 600 window instead of full screen
#   Any further arguments are other programs' commands (e.g. gnome-mahjongg kmahjongg): each is
#   started on the same screen, left idle once its window shows, and measured the same way.
#
# Scenes: start    the first seconds after start-up, as far as the screens let it get
#         menu     the main menu with the pointer moving over its buttons (hover)
#         static   the main menu with the pointer still, off the buttons
#         level    a running level: clock ticking, the four power-ups ready and pulsing (test
#                  mode's F2), the pointer moving over tiles
#         levels   ten more level starts, then peak memory again (no growth across visits)
#         map      the adventure map (not among the default scenes)
# Needs xvfb, xdotool and x11-utils.
set -u
export PATH="$PATH:/usr/games"
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
display=97
screen=1280x1024
seconds=10
scenes=start,menu,static,level,levels
windowmode=0
others=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --display) display=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --scenes) scenes=$2; shift 2 ;;
    --window) windowmode=1; shift ;;
    -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d'; exit 0 ;;
    *) others+=("$1"); shift ;;
  esac
done
for tool in Xvfb xdotool xwininfo; do
  command -v $tool >/dev/null || { echo "measure.sh: $tool is missing (apt-get install xvfb xdotool x11-utils)"; exit 1; }
done
[ -x "$build/quillmere" ] || { echo "measure.sh: no $build/quillmere (make build first)"; exit 1; }

tmp=$(mktemp -d /tmp/qmmeasure-XXXXXX)
export DISPLAY=:$display
Xvfb :$display -screen 0 ${screen}x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  kill $xvfb 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
sw=${screen%x*} sh=${screen#*x}
hz=$(getconf CLK_TCK)

nowms() { echo $(( $(date +%s%N) / 1000000 )); }
cputicks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
peakkb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
rsskb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# Waits until a visible window of process $1 exists; prints its id.
waitwindow() {
  local p=$1 limit=$(( $(nowms) + 20000 )) w
  while [ "$(nowms)" -lt $limit ]; do
    w=$(xdotool search --onlyvisible --pid "$p" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$p" 2>/dev/null || return 1
  done
  return 1
}

# Canvas point -> screen point of the game's window (letterboxed full screen, or the window).
canvasx() { if [ $windowmode = 1 ]; then echo $(( $1 * 800 / 1024 )); else awk -v x=$1 -v w=$sw -v h=$sh 'BEGIN { s = w/1024 < h/768 ? w/1024 : h/768; printf "%d", (w - 1024*s)/2 + x*s }'; fi; }
canvasy() { if [ $windowmode = 1 ]; then echo $(( $1 * 600 / 768 )); else awk -v y=$1 -v w=$sw -v h=$sh 'BEGIN { s = w/1024 < h/768 ? w/1024 : h/768; printf "%d", (h - 768*s)/2 + y*s }'; fi; }
point() { xdotool mousemove --window "$win" "$(canvasx $1)" "$(canvasy $2)"; }
click() { point "$1" "$2"; sleep 0.05; xdotool click 1; sleep "${3:-0.3}"; }
key() { xdotool key --window "$win" "$1" 2>/dev/null; sleep "${2:-0.3}"; }

# Moves the pointer to and fro over the given canvas points until the measuring ends.
hover() {
  ( while :; do for p in "$@"; do point ${p%,*} ${p#*,}; sleep 0.12; done; done ) &
  hoverer=$!
}
stophover() { [ -n "${hoverer:-}" ] && kill $hoverer 2>/dev/null; wait $hoverer 2>/dev/null; hoverer=; }

measure() {  # name: CPU share over the measuring time, peak and current memory, frame split
  local name=$1 a b t0 t1
  a=$(cputicks $pid); t0=$(nowms)
  sleep "$seconds"
  b=$(cputicks $pid); t1=$(nowms)
  awk -v n="$name" -v a=$a -v b=$b -v t=$((t1 - t0)) -v hz=$hz -v peak=$(peakkb $pid) -v rss=$(rsskb $pid) \
    'BEGIN { printf "%-28s cpu %5.1f %%   peak %6.1f MB   rss %6.1f MB\n", n, (b - a) * 100000 / hz / t, peak / 1024, rss / 1024 }'
  if [ -n "${stats:-}" ] && [ -s "$stats" ]; then
    awk '/_ms / && !/epoch/ { v[$1] = $2 } /^sent/ { s = $2 } /^frames/ { f = $2 } /^changed/ { c = $2 }
      END { printf "%-28s per frame: compose %.3f ms, compare %.3f ms, scale %.3f ms, present %.3f ms (process CPU); %d of %d frames sent, %.0f changed pixels a frame; longest frame %.1f ms\n",
            "", v["compose_cpu_ms"], v["compare_cpu_ms"], v["scale_cpu_ms"], v["present_cpu_ms"], s, f, c, v["worst_frame_ms"] }' "$stats"
  fi
}

# The program's own times of its window and first frame, from its statistics, after launch t0.
since() {
  awk -v t0=$2 '/^window_epoch_ms/ { w = $2 } /^first_frame_epoch_ms/ { f = $2 }
    END { printf "window on screen after %d ms, first frame after %d ms", w - t0, f - t0 }' "$1" 2>/dev/null
}

# One run of the game: a fresh save folder, the settings of the mode asked for, the scenes.
rungame() {
  local home=$tmp/game-$1 t0 tw
  mkdir -p "$home/run" && chmod 700 "$home/run"
  if [ $windowmode = 1 ]; then
    local save="$home/data/dovevevozad/Quillmere Mahjong-v-0-0-2"
    mkdir -p "$save" && printf '0\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n' >"$save/settings.txt"
  fi
  stats=$home/stats.txt
  t0=$(nowms)
  HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run SDL_AUDIODRIVER=dummy QM_FRAMESTATS=$stats \
    "$build/quillmere" >"$home/out.txt" 2>&1 &
  pid=$!
  win=$(waitwindow $pid) || { echo "quillmere: no window"; cat "$home/out.txt"; return 1; }
  tw=$(( $(nowms) - t0 ))
  # F3 held on a splash page switches the test mode on: F2 then readies the power-ups in a level.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool keydown F3; sleep 2; xdotool keyup F3
  sleep 4  # at least 250 frames, so the first statistics are written
  echo "quillmere, first start: $(since "$stats" $t0) (${sw}x${sh}, $([ $windowmode = 1 ] && echo 800x600 window || echo full screen); seen by polling after $tw ms)"
  IFS=, read -ra list <<<"$scenes"
  for s in "${list[@]}"; do scene_$s || echo "$s: could not reach the scene"; done
  kill $pid 2>/dev/null; wait $pid 2>/dev/null; pid=
  # Once more on the same save folder: a start that finds its files (the first one writes them).
  t0=$(nowms)
  HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run SDL_AUDIODRIVER=dummy QM_FRAMESTATS=$stats.2 \
    "$build/quillmere" >"$home/out2.txt" 2>&1 &
  pid=$!
  sleep 3
  echo "quillmere, second start: $(since "$stats.2" $t0)"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null; pid=
}

scene_start() {
  measure "start"
  awk '/^worst_frame_since_start_ms/ { w = $2 } /^worst_frame_since_start_at/ { n = $2 }
    /^slow_frames_since_start/ { k = $2 } /^slow_frame / { sub(/^slow_frame /, ""); list = list sprintf("%29s frame %s\n", "", $0) }
    END { printf "%-28s the longest frame since the first one (splash pages, loading screen): %.1f ms, frame %d\n", "", w, n
          printf "%-28s frames over the 20 ms budget since the first one: %d\n%s", "", k, list }' "$stats"
}
scene_menu() { tomenu && { hover 186,250 186,317 186,384 584,720 746,720 908,720; sleep 2; measure "menu, hover"; stophover; }; }
scene_static() { tomenu && { point 700 400; sleep 2; measure "menu, still (static)"; }; }
scene_level() { tolevel && { hover 400,300 520,330 640,360 560,420; sleep 2; measure "level, running"; stophover; }; }
scene_levels() {
  tolevel || return 1
  local i
  for i in $(seq 10); do restartlevel || return 1; done
  xdotool keydown F2; sleep 0.3; xdotool keyup F2; sleep 1
  hover 400,300 520,330 640,360 560,420; sleep 2
  measure "level after 10 more starts"
  stophover
}
scene_map() {
  tolevel || return 1
  click 80 730 1.2
  click 512 478 4
  measure "adventure map"
  click 630 730 4
  dismiss
}

# Screen flow. The splash pages and the loading screen react to keys only; the menu is up once
# the loading screen has run its course.
onmenu=0 onlevel=0
tomenu() {
  [ $onmenu = 1 ] && return 0
  local i
  for i in $(seq 36); do key space 0.25; done
  onmenu=1
}
tolevel() {
  [ $onlevel = 1 ] && return 0
  tomenu || return 1
  # A new player and a new adventure: play, a name, play again, then story 1 paged through to
  # level 1 with its next button.
  click 186 250 0.8
  xdotool type --delay 60 "Bench"; key Return 1.5
  click 186 250 3
  local i
  for i in $(seq 10); do click 874 728 1.2; done
  sleep 3
  dismiss
  xdotool keydown F2; sleep 0.3; xdotool keyup F2; sleep 1  # all four power-ups ready: their holders pulse
  onlevel=1
}
# The first level shows its instructions once: their OK button.
dismiss() { click 512 624 1; point 700 400; sleep 3; }
restartlevel() {
  # The level's menu button, the game menu's way to the map, the map's continue button back into
  # the level, and its instructions closed again.
  click 80 730 1.2
  click 512 478 3
  click 630 730 4
  dismiss
}

runother() {
  local cmd=$1 home=$tmp/other-$1 t0 tw
  command -v "$cmd" >/dev/null || { echo "$cmd: not installed"; return; }
  mkdir -p "$home/run" && chmod 700 "$home/run"
  stats=
  t0=$(nowms)
  local bus=()
  command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)  # desktop programs want a session bus
  HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    "${bus[@]}" "$cmd" >"$home/out.txt" 2>&1 &
  local runner=$! p=""
  for _ in $(seq 200); do p=$(pgrep -n -x "$cmd" -P "$(pgrep -d, -P $runner)" 2>/dev/null || pgrep -n -x "$cmd"); [ -n "$p" ] && break; sleep 0.02; done
  [ -n "$p" ] || { echo "$cmd: did not start"; kill $runner 2>/dev/null; return; }
  pid=$p
  win=$(waitwindow $pid) || { echo "$cmd: no window"; kill $runner 2>/dev/null; return; }
  tw=$(( $(nowms) - t0 ))
  echo "$cmd: window on screen after $tw ms (its own window size, idle)"
  sleep 3
  measure "$cmd, idle"
  kill $pid $runner 2>/dev/null; wait $runner 2>/dev/null; pid=
  reap "$home/run"
}

# The desktop services a program's own session bus started (they all carry its runtime folder).
reap() {
  local p
  fusermount3 -u "$1/doc" 2>/dev/null || fusermount -u "$1/doc" 2>/dev/null
  for p in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "XDG_RUNTIME_DIR=$1" && kill "${p#/proc/}" 2>/dev/null
  done
  sleep 0.3
}

echo "Measured on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), Xvfb ${screen} without a graphics card"
rungame 1
for o in "${others[@]}"; do runother "$o"; done
