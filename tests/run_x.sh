#!/usr/bin/env bash
# Runs one command under its own Xvfb server (and xcompmgr when VEXA_X_COMPOSITOR=1,
# the openbox window manager when VEXA_X_WINDOW_MANAGER=1, a sound server with a
# null sink when VEXA_SOUND_SERVER=1), so that tests can run side by side without
# sharing grabs, focus, windows or sound; and with folders of its own for what it
# keeps (private_dirs.sh).
set -euo pipefail
geometry=${VEXA_X_GEOMETRY:-1920x1080x24}
fdfile=$(mktemp)
exec 3<>"$fdfile"
Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp +extension Composite +extension GLX \
  +extension RANDR -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
display=$(head -n1 "$fdfile")
rm -f "$fdfile"
if [ -z "$display" ]; then
  echo "run_x.sh: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null || true
  exit 1
fi
export DISPLAY=":$display"
comp=
if [ "${VEXA_X_COMPOSITOR:-0}" = 1 ]; then
  xcompmgr >/dev/null 2>&1 &
  comp=$!
fi
wm=
if [ "${VEXA_X_WINDOW_MANAGER:-0}" = 1 ]; then
  openbox >/dev/null 2>&1 &
  wm=$!
  # It manages windows once it has announced itself on the root window.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
bus_pid=
cleanup() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$comp" ] && kill "$comp" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
# No dconf: settings stay in memory, so no settings service starts.
export GSETTINGS_BACKEND=memory
# WebKit's web process wants a session bus; give each run its own. The bus and
# the services it starts (the accessibility bus) write to /dev/null, so one
# that outlives the test never holds the test's output open (ctest would wait
# for it until its timeout).
if command -v dbus-daemon >/dev/null 2>&1 && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 </dev/null 2>/dev/null)
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  bus_pid=$(sed -n 2p <<<"$bus")
  export DBUS_SESSION_BUS_ADDRESS
fi
sound=()
[ "${VEXA_SOUND_SERVER:-0}" = 1 ] && sound=("$(dirname "$0")/sound_server.sh")
"${sound[@]}" "$(dirname "$0")/private_dirs.sh" "$@"
