#!/usr/bin/env bash
# Fails when a C++ file of the project is not in the project's style
# (.clang-format); prints the files. With --fix, formats them instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' ':!:experiments/**')
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format -i
  exit 0
fi
unformatted=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 16 sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh)
if [ -n "$unformatted" ]; then
  echo "check_format: not in the project's style (run scripts/check_format.sh --fix):" >&2
  echo "$unformatted" >&2
  exit 1
fi
