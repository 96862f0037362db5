#!/usr/bin/env bash
# Installs what is missing, checks the C++ style, builds and runs every test headless: the page's
# Vitest suite, then CTest (unit tests, and integration tests each under its own Xvfb),
# then the unit tests and the X tests (those not marked NO_SANITIZE) again built
# with AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/), then the
# fuzz targets for a bounded time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/setup.sh"
"$here/scripts/check_format.sh"

if [ -f "$here/web/package.json" ]; then
  (cd "$here/web" && npm test --silent)
fi

"$here/scripts/build.sh" -DVEXA_BUILD_TESTS=ON
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

asan=${ASAN_BUILD_DIR:-$here/build-asan}
cmake -S "$here" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_BUILD_TESTS=ON -DVEXA_SANITIZE=ON >/dev/null
cmake --build "$asan" -j "$(nproc)" --target vexa_sanitize_tests
(cd "$asan" && UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$here/tests/leak_suppressions.txt:print_suppressions=0" \
  ctest -L sanitize --output-on-failure -j "$(nproc)" --timeout 600)

if [ -x "$here/scripts/fuzz.sh" ]; then
  "$here/scripts/fuzz.sh"
fi
