#!/usr/bin/env bash
# Runs one command with folders of its own for what programs keep per user
# (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR, the last
# with mode 0700 as a login session's), removed afterwards: no test reads or
# writes what another test or the user keeps. The command's status is the
# script's.
set -uo pipefail
dirs=$(mktemp -d "${TMPDIR:-/tmp}/vexa-test.XXXXXX") || exit 1
# A helper process of the command (WebKit's web process, say) can still be
# writing its cache while the folders go; what it writes then is removed on
# a second pass, and a folder that stays is no failure of the test.
remove_dirs() { rm -rf "$dirs" 2>/dev/null || rm -rf "$dirs" 2>/dev/null || true; }
trap remove_dirs EXIT
mkdir -p "$dirs/data" "$dirs/config" "$dirs/cache" && mkdir -m 0700 "$dirs/runtime" || exit 1
export XDG_DATA_HOME=$dirs/data XDG_CONFIG_HOME=$dirs/config XDG_CACHE_HOME=$dirs/cache XDG_RUNTIME_DIR=$dirs/runtime
"$@"
