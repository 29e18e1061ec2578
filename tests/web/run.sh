#!/usr/bin/env bash
# The page's browser test: installs puppeteer-core (pinned by the lock file,
# no browser download) when needed, then drives the page in Debian's
# chromium-headless-shell. A second argument runs another script of this
# folder instead (bench.mjs, tour.mjs).
set -euo pipefail
page=${1:?usage: run.sh path/to/page [script.mjs]}
script=${2:-page.test.mjs}
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$here/node_modules/.package-lock.json" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
node "$here/$script" "$page"
