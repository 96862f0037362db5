#!/usr/bin/env bash
# Runs one command with a sound server of its own whose only output is a null
# sink: players with sound start and play in real time, as on a desktop with a
# sound card, and nothing is heard. (ALSA's null device takes a whole clip at
# once and never reports it played, so a player that loops waits for it
# forever.) The command's status is the script's.
set -uo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/vexa-sound.XXXXXX") || exit 1
chmod 0700 "$dir"
server=
stop_server() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap stop_server EXIT
# No configuration file, no session bus, no other module: the sink first, so
# that it is there when the first player connects.
HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir DBUS_SESSION_BUS_ADDRESS=disabled: \
  pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
  --log-target=stderr --log-level=error \
  -L module-null-sink \
  -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" </dev/null >/dev/null 2>"$dir/log" &
server=$!
for _ in $(seq 1 600); do
  [ -S "$dir/native" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$dir/native" ]; then
  echo "sound_server.sh: the sound server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
export PULSE_SERVER=unix:$dir/native
# For a test that stalls the server, as a sound server that hangs.
export VEXA_SOUND_SERVER_PID=$server
"$@"
