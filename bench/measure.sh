#!/usr/bin/env bash
# Measures the real program in a real X window as a user sees it: the time until its window is
# mapped, until its first picture that is not black and until the menu; the CPU share of one core
# and the memory (peak VmHWM and current RSS) of each scene; the time from a click on a free tile
# to its highlight on screen; and the per-frame cost split the program writes under
# QM_FRAMESTATS. Starts its own Xvfb (no graphics card, the common case on virtual machines and
# remote desktops), drives the game to each scene with xdotool and measures it for a while. The
# times to the window and the picture, and the click lag, come from bench/xprobe.c (built here),
# which waits on the X server's events and reads the screen back; the game runs without its test
# mode. A moving pointer moves as a hand moves it: continuously, --rate times a second (xprobe
# glide, on a steady clock), and each such scene says how often it moved.
#
#   bench/measure.sh [options] [other-program ...]
#     --build DIR       the build folder holding quillmere and data/ (default: build)
#     --display N       X display number for the private Xvfb (default 97)
#     --screen WxH      Xvfb screen size (default 1280x1024)
#     --seconds S       measuring time per scene (default 10)
#     --scenes LIST     comma-separated, from: start, menu, static, level, lag, levels (default: all)
#     --window          play in the 800 x 600 window instead of full screen
#     --rate N          pointer moves a second while the pointer is moving (default 40)
#     --step PX         pixels a move goes along the pointer's path (default 8)
#   Any further arguments are other programs' commands (e.g. gnome-mahjongg kmahjongg; Debian
#   packages of the same names, optional): each is started on the same screen in the same desktop
#   session (one session bus for the whole run), and measured alike: its window and first picture,
#   its board still and with the pointer moving over it, and the click lag on a free tile (known
#   for the two peers named above).
#   The peers are measured as they run on a desktop, where the X server has run a program of
#   their toolkit before: each peer is started once on the run's X server, shown for 3 s and
#   closed (its window time and peak memory are printed as its first start on the server), then
#   started again with the same home folder and measured. The first GTK program on a new X server
#   probes the GL stack for its visuals (some 50 MB more memory) and keeps the answer on the root
#   window (the GDK_VISUALS property), which every later GTK program reads instead.
#   The click lag is measured on a point where a click is known to change the picture: before
#   the 25 clicks, two trial clicks on each candidate point pick the first that changed both times.
#
# Scenes: start    from the first picture to the menu, without any input (splash pages, loading)
#         menu     the main menu with the pointer moving over its buttons (hover)
#         static   the main menu with the pointer still, off the buttons
#         level    a running level (level 1 of a new adventure), the pointer still on the board,
#                  then moving over its tiles
#         lag      in the level: click to highlight on a free tile
#         levels   ten more level starts, then peak memory again (no growth across visits)
#         map      the adventure map (not among the default scenes)
# Needs xvfb, xdotool, x11-utils, a C compiler with libX11 and libXtst, and dbus for the peers.
set -u
export PATH="$PATH:/usr/games"
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
display=97
screen=1280x1024
seconds=10
scenes=start,menu,static,level,lag,levels
windowmode=0
rate=40
step=8
others=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --display) display=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --scenes) scenes=$2; shift 2 ;;
    --window) windowmode=1; shift ;;
    --rate) rate=$2; shift 2 ;;
    --step) step=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d'; exit 0 ;;
    *) others+=("$1"); shift ;;
  esac
done
for tool in Xvfb xdotool xwininfo; do
  command -v $tool >/dev/null || { echo "measure.sh: $tool is missing (apt-get install xvfb xdotool x11-utils)"; exit 1; }
done
[ -x "$build/quillmere" ] || { echo "measure.sh: no $build/quillmere (make build first)"; exit 1; }

tmp=$(mktemp -d /tmp/qmmeasure-XXXXXX)
# libXtst's headers are a package of their own; xprobe declares the one call it makes.
xtst=$(ls /usr/lib/*/libXtst.so.6 /usr/lib/libXtst.so.6 2>/dev/null | head -1)
cc -O2 -o "$tmp/xprobe" "$here/bench/xprobe.c" -lX11 "${xtst:--lXtst}" ||
  { echo "measure.sh: cannot build bench/xprobe.c (needs cc, libx11-dev and libxtst6)"; exit 1; }
xprobe=$tmp/xprobe
export DISPLAY=:$display
Xvfb :$display -screen 0 ${screen}x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${hoverer:-}" ] && kill "$hoverer" 2>/dev/null
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${buspid:-}" ] && kill "$buspid" 2>/dev/null
  reap "$tmp/run"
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
    sleep 0.05
  done
  return 1
}

# Canvas point -> screen point of the game's window (letterboxed full screen, or the window).
canvasx() { if [ $windowmode = 1 ]; then echo $(( $1 * 800 / 1024 )); else awk -v x=$1 -v w=$sw -v h=$sh 'BEGIN { s = w/1024 < h/768 ? w/1024 : h/768; printf "%d", (w - 1024*s)/2 + x*s }'; fi; }
canvasy() { if [ $windowmode = 1 ]; then echo $(( $1 * 600 / 768 )); else awk -v y=$1 -v w=$sw -v h=$sh 'BEGIN { s = w/1024 < h/768 ? w/1024 : h/768; printf "%d", (h - 768*s)/2 + y*s }'; fi; }
point() { xdotool mousemove --window "$win" "$(canvasx $1)" "$(canvasy $2)"; }
click() { point "$1" "$2"; sleep 0.05; xdotool click 1; sleep "${3:-0.3}"; }
key() { xdotool key --window "$win" "$1" 2>/dev/null; sleep "${2:-0.3}"; }

# The root point of a window's upper-left corner: "x y".
winorigin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x + 0, y + 0}'; }
# Moves the pointer continuously, as a hand does, round the given root points until stophover.
glide() { "$xprobe" glide "$rate" "$step" "$@" >"$tmp/glide.txt" & hoverer=$!; }
# The same over canvas points of the game's window.
hover() {
  local ox oy p pts=()
  read -r ox oy < <(winorigin "$win")
  for p in "$@"; do pts+=($((ox + $(canvasx ${p%,*}))) $((oy + $(canvasy ${p#*,})))); done
  glide "${pts[@]}"
}
# Ends the moving and says how often the pointer moved.
stophover() {
  [ -n "${hoverer:-}" ] || return 0
  kill $hoverer 2>/dev/null; wait $hoverer 2>/dev/null; hoverer=
  awk -v s=$step '/^moves/ { printf "%-28s the pointer moved %d times in %.1f s: %.1f a second, %d px a move\n", "", $2, $4, $6, s }' "$tmp/glide.txt"
}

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

# The desktop services the run's session bus started (they all carry its runtime folder).
reap() {
  local p
  fusermount3 -u "$1/doc" 2>/dev/null || fusermount -u "$1/doc" 2>/dev/null
  for p in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "XDG_RUNTIME_DIR=$1" && kill "${p#/proc/}" 2>/dev/null
  done
}

# Starts a program under xprobe; sets pid, win and launched (xprobe's line of times).
launch() {
  local out=$1
  shift
  launched=$("$xprobe" launch "$@" 2>>"$out")
  pid=$(awk '{print $2}' <<<"$launched")
  win=$(awk '{print $4}' <<<"$launched")
  [ -n "$pid" ] && [ "$win" != none ]
}
times() {  # xprobe's times in words
  awk '{ printf "window mapped after %d ms, first picture that is not black after %d ms", $6, $8
         if ($10 >= 0 && NF >= 10 && m) printf ", menu after %d ms", $10 }' m="${1:-}" <<<"$launched"
}
# Click to highlight at a canvas-free root point: prints xprobe's summary line.
lagat() { "$xprobe" lag "$1" "$2" "${3:-25}" 4 | tail -1; }

# One run of the game: a fresh save folder, the settings of the mode asked for, the scenes.
rungame() {
  local home=$tmp/game-$1 t0 tw
  mkdir -p "$home/run" && chmod 700 "$home/run"
  if [ $windowmode = 1 ]; then
    local save="$home/data/dovevevozad/Quillmere Mahjong-v-0-0-2"
    mkdir -p "$save" && printf '0\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n' >"$save/settings.txt"
  fi
  stats=$home/stats.txt
  xdotool mousemove 0 0
  # The menu's first frames hold the pointer at canvas point (512, 668): the menu is up when the
  # pointer moves there by itself.
  export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run SDL_AUDIODRIVER=dummy QM_FRAMESTATS=$stats
  launch "$home/out.txt" --pointer "$(canvasx 512)" "$(canvasy 668)" "$build/quillmere" ||
    { unset HOME XDG_DATA_HOME XDG_RUNTIME_DIR QM_FRAMESTATS; echo "quillmere: no window"; cat "$home/out.txt"; return 1; }
  HOME=$realhome
  unset XDG_DATA_HOME XDG_RUNTIME_DIR QM_FRAMESTATS
  startcpu=$(cputicks $pid) startpeak=$(peakkb $pid)
  echo "quillmere, first start: $(times menu) (${sw}x${sh}, $([ $windowmode = 1 ] && echo 800x600 window || echo full screen))"
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 2  # the menu fades in
  onmenu=1  # the start has run its course
  IFS=, read -ra list <<<"$scenes"
  for s in "${list[@]}"; do scene_$s || echo "$s: could not reach the scene"; done
  kill $pid 2>/dev/null; wait $pid 2>/dev/null; pid=
  # Once more on the same save folder: a start that finds its files (the first one writes them).
  export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run SDL_AUDIODRIVER=dummy
  launch "$home/out2.txt" "$build/quillmere"
  HOME=$realhome
  unset XDG_DATA_HOME XDG_RUNTIME_DIR
  echo "quillmere, second start: $(times)"
  kill $pid 2>/dev/null; pid=
}

scene_start() {  # from the launch to the menu, as xprobe timed it
  awk -v n="start (launch to menu)" -v c=$startcpu -v t="$(awk '{print $10}' <<<"$launched")" -v hz=$hz -v peak=$startpeak \
    'BEGIN { printf "%-28s cpu %5.1f %%   peak %6.1f MB\n", n, c * 100000 / hz / t, peak / 1024 }'

  awk '/^worst_frame_since_start_ms/ { w = $2 } /^worst_frame_since_start_at/ { n = $2 }
    /^slow_frames_since_start/ { k = $2 } /^slow_frame / { sub(/^slow_frame /, ""); list = list sprintf("%29s frame %s\n", "", $0) }
    END { printf "%-28s the longest frame since the first one (splash pages, loading screen): %.1f ms, frame %d\n", "", w, n
          printf "%-28s frames over the 20 ms budget since the first one: %d\n%s", "", k, list }' "$stats"
}
scene_menu() { tomenu && { hover 186,250 186,317 186,384 584,720 746,720 908,720; sleep 2; measure "menu, hover"; stophover; }; }
scene_static() { tomenu && { point 700 400; sleep 2; measure "menu, still (static)"; }; }
scene_level() {
  tolevel || return 1
  point 640 360; sleep 2
  measure "level, pointer still"
  hover 400,300 520,330 640,360 560,420; sleep 2
  measure "level, pointer moving"
  stophover
}
# A free tile of level 1's board: the first of these points where a click changes the picture.
scene_lag() {
  tolevel || return 1
  local p line
  for p in 640,360 520,330 400,300 560,420; do
    point ${p%,*} ${p#*,}; sleep 0.5
    line=$(lagat "$(canvasx ${p%,*})" "$(canvasy ${p#*,})" 2)
    case $line in *median*) break ;; esac
  done
  case $line in *median*) ;; *) echo "lag: no free tile found"; return 1 ;; esac
  printf '%-28s %s\n' "level, click on a free tile" "$(lagat "$(canvasx ${p%,*})" "$(canvasy ${p#*,})" 25)"
}
scene_levels() {
  tolevel || return 1
  local i
  for i in $(seq 10); do restartlevel || return 1; done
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

# Free tiles of each peer's first board, relative to its window, found on screenshots of this
# setup (1280 x 1024, no window manager). gnome-mahjongg: the left side of the two ends of the
# middle row and of the left end of the top row of its default layout. Its highlight always
# recolours a tile's frame, while the face keeps its picture on some starts: a point in the
# middle of a tile may not change at all.
freetiles() {
  case $1 in
    gnome-mahjongg) echo 96,350 773,350 145,118 ;;
    kmahjongg) echo 108,371 ;;
  esac
}
# The peers run as in a desktop session: one session bus for the whole run, started once.
startbus() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && return
  command -v dbus-daemon >/dev/null || return
  local line
  line=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null | tr '\n' ' ')
  export DBUS_SESSION_BUS_ADDRESS=${line%% *}
  buspid=$(awk '{print $2}' <<<"$line")
}

# Starts a peer in its home folder; sets pid, win and launched as launch does.
startother() {
  local cmd=$1 home=$2 out=$3 ok
  xdotool mousemove 0 0
  export HOME=$home XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
  launch "$out" "$cmd"
  ok=$?
  HOME=$realhome
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
  [ $ok = 0 ] || { echo "$cmd: no window"; [ -n "$pid" ] && kill "$pid" 2>/dev/null; pid=; return 1; }
}
# Ends the peer and waits until it is gone (it is not this script's child).
endother() {
  local i
  kill "$pid" 2>/dev/null
  for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  pid=
}

runother() {
  local cmd=$1 home=$tmp/other-$1 p x y line wx wy
  command -v "$cmd" >/dev/null || { echo "$cmd: not installed"; return; }
  mkdir -p "$home/run" && chmod 700 "$home/run"
  stats=
  startbus
  # Its first start on this X server: the toolkit's first-program work, as a desktop has done it.
  startother "$cmd" "$home" "$home/out0.txt" || return
  sleep 3
  echo "$cmd, first start on this X server (not measured further): $(times), peak $(awk -v k=$(peakkb $pid) 'BEGIN { printf "%.1f", k / 1024 }') MB"
  endother
  sleep 0.5
  startother "$cmd" "$home" "$home/out.txt" || return
  echo "$cmd: $(times) (its own window size; started once before on this X server, as on a desktop)"
  sleep 3
  read -r wx wy < <(winorigin "$win")
  set -- $(freetiles "$cmd")
  if [ $# -gt 0 ]; then
    x=$((wx + ${1%,*})) y=$((wy + ${1#*,}))
    xdotool mousemove $x $y; sleep 2
    measure "$cmd, pointer still"
    glide $x $y $((x + 140)) $((y + 40)) $((x + 280)) $((y + 80)) $((x + 420)) $((y + 120)) $((x + 280)) $((y + 200))
    sleep 2
    measure "$cmd, pointer moving"
    stophover
    # The first point where two trial clicks both changed the picture.
    line=
    for p in "$@"; do
      x=$((wx + ${p%,*})) y=$((wy + ${p#*,}))
      xdotool mousemove $x $y; sleep 1
      line=$(lagat $x $y 2)
      case $line in *median*" 0 missed"*) break ;; esac
      echo "$cmd: two trial clicks at $p did not both change the picture: $line"
      line=
    done
    if [ -n "$line" ]; then
      printf '%-28s %s (at %s of its window)\n' "$cmd, click on a free tile" "$(lagat $x $y 25)" "$p"
    else
      echo "$cmd: no free tile found where a click changes the picture"
    fi
  else
    measure "$cmd, idle"
  fi
  endother
  sleep 0.5
}

realhome=$HOME
mkdir -p "$tmp/run" && chmod 700 "$tmp/run"
echo "Measured on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), Xvfb ${screen} without a graphics card"
rungame 1
for o in "${others[@]}"; do runother "$o"; done
