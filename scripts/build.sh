#!/usr/bin/env bash
# Configures and builds into build/ (BUILD_DIR overrides). Arguments go to
# CMake's configure step; VEXA_BUILD_TARGET names the one target to build
# (everything the configuration holds when unset).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" ${VEXA_BUILD_TARGET:+--target "$VEXA_BUILD_TARGET"}
