#!/usr/bin/env bash
# Installs what is missing, builds and starts the program (arguments pass through).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exec "${BUILD_DIR:-$here/build}/src/vexaplayerqzv" "$@"
