#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang into build-fuzz/ (the
# project configured with VEXA_FUZZ) and runs each for a bounded time
# (VEXA_FUZZ_SECONDS each, 60 by default).
# Exits non-zero when a target finds a crash; its reproducer is left in
# build-fuzz/crashes/<target>/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${VEXA_FUZZ_SECONDS:-60}

# clang 16 is the oldest Debian 12 clang that handles std::expected of
# non-trivial types (conditionally trivial special members).
CC=clang-16 CXX=clang++-16 cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_FUZZ=ON \
  -DVEXA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vexa_fuzz_targets >/dev/null

status=0
for source in "$here"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  target="$build/tests/fuzz/$name"
  if [ ! -x "$target" ]; then
    echo "fuzz.sh: $name was not built" >&2
    status=1
    continue
  fi
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [ -d "$here/tests/fuzz/seeds/$name" ] && seeds=("$here/tests/fuzz/seeds/$name")
  echo "fuzz.sh: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzz.sh: $name failed; see $build/$name.log and $crashes/" >&2
    tail -n 30 "$build/$name.log" >&2
    status=1
  fi
done
exit $status
