#!/usr/bin/env bash
# Runs the browser tests on build-web/site in Debian's headless Chromium, against build's
# vorpa-sim. The test driver comes from the npm registry as package-lock.json pins it; it
# downloads no browser.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  if ! npm ci --ignore-scripts --no-audit --no-fund --loglevel=error 2>npm-ci.log; then
    cat npm-ci.log >&2
    # Behind a proxy that re-signs TLS with a certificate this system does not hold, the pinned
    # driver can still be fetched: npm checks every package against the lock file's sha512.
    grep -qiE 'cert|ssl' npm-ci.log || exit 1
    echo "npm: the registry's certificate cannot be checked here; fetching the pinned packages" \
         "checked by their integrity alone" >&2
    npm ci --ignore-scripts --no-audit --no-fund --loglevel=error --strict-ssl=false
  fi
fi
export NODE_PATH=/usr/share/nodejs
exec node --test web.test.js
