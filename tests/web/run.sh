#!/usr/bin/env bash
# Runs the browser tests on build-web/site in Debian's headless Chromium, against build's
# vorpa-sim. The test driver comes from the npm registry as package-lock.json pins it; it
# downloads no browser.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
fi
export NODE_PATH=/usr/share/nodejs
exec node --test --test-reporter=spec web.test.js
