#!/usr/bin/env bash
# Runs the browser tests against a built site (scripts/web --build) in
# Debian's chromium. puppeteer-core comes pinned from package-lock.json and
# never downloads a browser. Screenshots go to build/web/screenshots.
#   web/tests/run.sh SITE_DIR
set -euo pipefail
site=$(realpath "${1:?usage: web/tests/run.sh SITE_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
shots=$(realpath -m "$here/../../build/web/screenshots")
mkdir -p "$shots"
cd "$here"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
fi
status=0
for t in *.test.js; do
  echo "== $t"
  node "$t" "$site" "$shots" || status=1
done
exit $status
