#!/usr/bin/env bash
# Rebuilds the expected output of a fixture (or of the demo) after a deliberate change.
# usage: scripts/update-expected.sh tests/sites/NAME | demo
# Only files already listed in its expected/ folder are refreshed; review the diff before
# committing.
set -euo pipefail
cd "$(dirname "$0")/.."
lom=$PWD/build/cli/lom
if [ "$1" = demo ]; then input=examples/demo; expected=examples/expected; extras=
else input=$1/input; expected=$1/expected; extras=$1; fi
tmp=$(mktemp -d)
cp -r "$input" "$tmp/site"
mkdir -p "$tmp/config"
[ -n "$extras" ] && [ -d "$extras/config" ] && cp -r "$extras/config/." "$tmp/config/"
args=build
[ -n "$extras" ] && [ -f "$extras/args" ] && args=$(head -n1 "$extras/args")
stdin=/dev/null
[ -n "$extras" ] && [ -f "$extras/stdin" ] && stdin=$PWD/$extras/stdin
(cd "$tmp/site" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$tmp/config" HOME="$tmp/config" \
  "$lom" $args <"$stdin" >"$tmp/stdout" 2>"$tmp/stderr") || true
(cd "$expected" && find . -type f) | while read -r f; do cp "$tmp/site/$f" "$expected/$f"; done
echo "stdout:"; cat "$tmp/stdout"; echo "stderr:"; cat "$tmp/stderr"
rm -rf "$tmp"
