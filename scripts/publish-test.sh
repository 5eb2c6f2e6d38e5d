#!/usr/bin/env bash
# Runs the tests of `lom publish` against real servers the tests start on 127.0.0.1 (sshd,
# vsftpd with and without TLS), with the build in build/ (or $LOM_BUILD_DIR). Arguments go to
# node's test runner (--test-name-pattern=sftp, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${LOM_BUILD_DIR:-build}")
for program in "$build/cli/lom" "$build/cli/lom-publish"; do
  if [ ! -x "$program" ]; then
    echo "$program is missing: build lom first (cmake --build build)" >&2
    exit 1
  fi
done
if ! command -v node >/dev/null; then
  echo "node is not installed: run scripts/setup.sh --tests as root (Debian package nodejs)" >&2
  exit 1
fi
LOM_BUILD_DIR=$build node --test --test-concurrency=1 --test-timeout=300000 "$@" \
  publish/tests/publish.test.js
