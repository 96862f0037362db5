#!/usr/bin/env bash
# Installs what is missing, builds and starts the program (arguments pass through).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
# The program alone: a build that also holds the tests keeps them as they are.
VEXA_BUILD_TARGET=vexaplayerqzv "$here/scripts/build.sh"
exec "${BUILD_DIR:-$here/build}/src/vexaplayerqzv" "$@"
