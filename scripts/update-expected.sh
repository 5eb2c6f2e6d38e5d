#!/usr/bin/env bash
# Rebuilds the expected output of a fixture (or of the demo) after a deliberate change.
# usage: scripts/update-expected.sh tests/sites/NAME | demo
# Only files already listed in its expected/ folder are refreshed, and expected-stdout and
# expected-stderr where they exist; review the diff before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
lom=$PWD/build/cli/lom
if [ "$1" = demo ]; then input=examples/demo; expected=examples/expected; extras=examples
else input=$1/input; expected=$1/expected; extras=$1; fi
tmp=$(mktemp -d)
cp -r "$input" "$tmp/site"
mkdir -p "$tmp/config"
[ -d "$extras/config" ] && cp -r "$extras/config/." "$tmp/config/"
stdin=/dev/null
[ -f "$extras/stdin" ] && stdin=$PWD/$extras/stdin
commands=build
[ -f "$extras/args" ] && commands=$(cat "$extras/args")
: >"$tmp/stdout"; : >"$tmp/stderr"
while IFS= read -r args; do
  args=${args%$'\r'}
  [ -n "$args" ] || continue
  (cd "$tmp/site" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$tmp/config" HOME="$tmp/config" \
    "$lom" $args <"$stdin" >>"$tmp/stdout" 2>>"$tmp/stderr") || true
done <<<"$commands"
(cd "$expected" && find . -type f) | while read -r f; do cp "$tmp/site/$f" "$expected/$f"; done
[ -f "$extras/expected-stdout" ] && cp "$tmp/stdout" "$extras/expected-stdout"
[ -f "$extras/expected-stderr" ] && cp "$tmp/stderr" "$extras/expected-stderr"
echo "stdout:"; cat "$tmp/stdout"; echo "stderr:"; cat "$tmp/stderr"
rm -rf "$tmp"
