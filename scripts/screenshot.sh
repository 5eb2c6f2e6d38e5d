#!/usr/bin/env bash
# Takes a screenshot of the main window under Xvfb, on a copy of the example site:
#   scripts/screenshot.sh [OUT.png] [--do-it]
# OUT.png defaults to shell/data/screenshot.png, the README's picture, which shows the window
# after "Do it!"; with --do-it the build button is clicked first (needs xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-shell/data/screenshot.png}
click=${2:-}
[ $# -eq 0 ] && click=--do-it
gui=${LOM_GUI:-build/shell/lom-gui}
[ -x "$gui" ] || { echo "build lom-gui first ($gui is missing)" >&2; exit 1; }
for tool in xvfb-run import xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lom.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r examples/demo "$work/demo"
cp -r examples/config "$work/config"
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

# VISUAL names a program that exists, so that the start-up's editor check stays quiet.
VISUAL=true XDG_RUNTIME_DIR="$work/runtime" LOM_HOME="$work/config" GUI="$(pwd)/$gui" SITE="$work/demo" \
OUT="$out" CLICK="$click" SOURCE_DATE_EPOCH=1078491600 \
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$GUI" "$SITE" & pid=$!
  sleep 2
  win=$(xwininfo -name LOM | awk "/Window id/ {print \$4}")
  if [ "$CLICK" = "--do-it" ]; then
    # The example site is a group, so "do one" stands where "Do it!" does.
    xdotool mousemove --window "$win" 30 40 click 1
    sleep 2
  fi
  import -window "$win" "$OUT"
  kill $pid
'
echo "$out"
