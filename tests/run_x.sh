#!/usr/bin/env bash
# Runs one command under its own Xvfb server (and xcompmgr when VEXA_X_COMPOSITOR=1),
# so that tests can run side by side without sharing grabs, focus or windows.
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
cleanup() {
  [ -n "$comp" ] && kill "$comp" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
# WebKit's web process wants a session bus; give each run its own.
if command -v dbus-run-session >/dev/null 2>&1 && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  dbus-run-session -- "$@"
else
  "$@"
fi
