#!/usr/bin/env bash
# The desktop program's build beside lom build of the same 999-page site, click on "Do it!" to
# the last page (bench/gui_build), under Xvfb with the accessibility bus off, then on (a
# session bus of its own, Qt's accessibility forced on, as for a screen reader's user).
# RUNS sets the runs (default 15).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_BENCH=ON >/dev/null
cmake --build build --target gui_build build_bench lom lom-gui >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
./build/bench/build_bench --generate "$tmp/site"
# A configuration of its own, with an editor that is there, so that the start is quiet.
mkdir -p "$tmp/config"
printf 'editor = true\r\n' >"$tmp/config/settings.ini"
export LOM_HOME=$tmp/config
run=(./build/bench/gui_build "${RUNS:-15}" "$tmp/site" page999.htm "$PWD/build/cli/lom"
     "$PWD/build/qt/lom-gui")
echo "accessibility bus off:"
xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" 2>/dev/null | grep -v 'files written'
if command -v dbus-run-session >/dev/null; then
  echo "accessibility bus on:"
  dbus-run-session -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" 2>/dev/null | grep -v 'files written'
fi
