#!/usr/bin/env bash
# Runs the tests with real clients in tests/clients/ against the build in build/ (or
# $LOM_BUILD_DIR): the example site in Chromium, its axe-core scan, the Nu Html Checker and an
# FTP upload through lftp to vsftpd. Arguments go to node's test runner (default: every file).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${LOM_BUILD_DIR:-build}")
for program in "$build/cli/lom" "$build/tests/lom-ftp-build"; do
  if [ ! -x "$program" ]; then
    echo "$program is missing: build lom first (cmake --build build)" >&2
    exit 1
  fi
done
for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: run scripts/setup.sh --tests as root (Debian packages nodejs, npm)" >&2
    exit 1
  fi
done
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "Node.js $(node --version) is too old: the tests with real clients need Node.js 20 or" \
    "later (playwright-core, node's test runner)" >&2
  exit 1
fi
cd tests/clients
# Exactly the versions of package-lock.json. Install scripts stay off: vnu-jar's would
# download a Java of its own, and Debian's is used.
npm ci --ignore-scripts --no-audit --no-fund
if [ $# -eq 0 ]; then set -- browser.test.js axe.test.js vnu.test.js ftp.test.js; fi
LOM_BUILD_DIR=$build node --test --test-concurrency=1 --test-timeout=180000 "$@"
