#!/usr/bin/env bash
# Takes the README's screenshots from the real program under a private Xvfb
# with xcompmgr: docs/launcher.png (the launcher window) and
# docs/overlay-two-tiles.png (the overlay over a desktop backdrop with two
# playing tiles dropped on it from another program, downscaled to 1280 px).
# Usage: scripts/screenshots.sh [build-dir]   (default: $BUILD_DIR, else build)
# The build directory must hold the program, the tests' drag source
# and the fixture media:
#   cmake --build <dir> --target vexaplayerqzv vexa_drag_source vexa_fixtures
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-${BUILD_DIR:-$here/build}}" && pwd)

if [ -z "${VEXA_SCREENSHOTS_DISPLAY:-}" ]; then
  VEXA_SCREENSHOTS_DISPLAY=1 VEXA_X_COMPOSITOR=1 VEXA_SOUND_SERVER=1 VEXA_X_GEOMETRY=1920x1080x24 \
    exec "$here/tests/run_x.sh" "$0" "$build"
fi

exe=$build/src/vexaplayerqzv
drag_source=$build/tests/support/vexa_drag_source
fixtures=$build/fixtures
for f in "$exe" "$drag_source" "$fixtures/video_audio.mp4" "$fixtures/video_only.mkv"; do
  [ -e "$f" ] || { echo "screenshots.sh: missing $f (build the targets named above)" >&2; exit 1; }
done

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 30 s for the shell condition "$1".
wait_for() {
  for _ in $(seq 1 300); do
    eval "$1" && return 0
    sleep 0.1
  done
  echo "screenshots.sh: gave up waiting for: $1" >&2
  return 1
}

# A desktop to show through the overlay's transparent parts, set as desktops
# set their wallpaper: a pixmap kept in _XROOTPMAP_ID, which the compositing
# manager paints beneath all windows. (ImageMagick's "display -window root"
# leaves only its 1x1 marker pixmap in _XSETROOT_ID; xcompmgr and picom take
# that for the wallpaper, paint no background at all and keep showing old
# pixels wherever the overlay is transparent and no window lies beneath.)
convert -size 1920x1080 -depth 8 gradient:'#3a7bd5-#00d2a0' "PNG24:$work/desktop.png"
feh --no-fehbg --bg-fill "$work/desktop.png"

# A fresh webview data folder (the settings at their defaults); the sound goes
# to run_x.sh's null sink.
XDG_DATA_HOME=$work XDG_CACHE_HOME=$work "$exe" >"$work/app.log" 2>&1 &
app=$!

window_of_app() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1; }
wait_for '[ -n "$(window_of_app)" ]'
launcher=$(window_of_app)
eval "$(xdotool getwindowgeometry --shell "$launcher")"  # X, Y, WIDTH, HEIGHT
# The page is on screen once the window's corner is no longer GTK's plain
# window background; then a moment for the notice's attempt to load.
launcher_painted() {
  [ "$(import -window root -crop "1x1+$((X + 10))+$((Y + 10))" -format '%[hex:p{0,0}]' info: 2>/dev/null)" != F6F5F4 ]
}
wait_for launcher_painted
sleep 2
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "$here/docs/launcher.png"

# The multi player button: the left one of the two mode buttons, which the
# launcher's layout keeps 485 px below the window's top.
xdotool mousemove $((X + WIDTH / 4 + 5)) $((Y + 545)) sleep 0.1 click 1
overlay_open() {
  local w
  w=$(window_of_app) || return 1
  [ -n "$w" ] && [ "$w" != "$launcher" ] && xwininfo -id "$w" | grep -q 'Width: 1920'
}
wait_for overlay_open
overlay=$(window_of_app)
sleep 3  # the overlay page loads and subscribes to drops

# Two files dragged from another program and dropped on the overlay.
drop() {  # file x y
  "$drag_source" 40 880 "file://$1" >/dev/null &
  local source=$!
  wait_for "xdotool search --onlyvisible --name vexa-drag-source >/dev/null"
  xdotool mousemove 100 940 sleep 0.3 mousedown 1 sleep 0.1 mousemove 110 950 sleep 0.1 mousemove 130 970 \
    sleep 0.2 mousemove $(($2 - 10)) $(($3 - 10)) sleep 0.3 mousemove "$2" "$3" sleep 0.3 mouseup 1
  wait "$source"
}
surfaces() { xwininfo -tree -id "$overlay" | grep -c VexaPlayerQZVChildSurface || true; }
# A tile's creation holds the overlay's main loop until its video is ready, and
# a drop made meanwhile is lost, as for a user: drop again until the tile comes.
drop_tile() {  # file x y tiles-after
  for _ in 1 2 3; do
    drop "$1" "$2" "$3"
    for _ in $(seq 1 100); do
      [ "$(surfaces)" -ge "$4" ] && { sleep 2; return 0; }
      sleep 0.1
    done
  done
  echo "screenshots.sh: no tile for $1" >&2
  return 1
}
drop_tile "$fixtures/video_only.mkv" 620 400 1
drop_tile "$fixtures/video_audio.mp4" 1240 620 2
xdotool mousemove 1000 1000
sleep 3  # a few seconds of playback
import -window root "$work/overlay.png"
convert "$work/overlay.png" -resize 1280x -strip "$here/docs/overlay-two-tiles.png"
echo "wrote docs/launcher.png and docs/overlay-two-tiles.png"
