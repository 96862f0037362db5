#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine: the Debian packages the
# build and the tests need, and the page's npm packages from the lock file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sudo=
[ "$(id -u)" = 0 ] || sudo=sudo

mapfile -t wanted < <(grep -v -e '^#' -e '^$' "$here/scripts/debian-packages.txt")
# Node.js and npm: any installed copy will do (Debian's, or one already on the machine).
command -v npm >/dev/null 2>&1 || wanted+=(nodejs npm)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$here/web/package-lock.json" ]; then
  stamp="$here/web/node_modules/.vexa-lock"
  if ! cmp -s "$here/web/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$here/web" && npm ci --no-audit --no-fund)
    cp "$here/web/package-lock.json" "$stamp"
  fi
fi
