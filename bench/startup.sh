#!/usr/bin/env bash
# Times the start of lom against a C++ hello world that prints with iostream: `lom --version`,
# and `lom build` of the site that `lom new` writes (an unchanged rebuild, as when one saves
# and builds again); then the desktop program's time to its first shown window, under Xvfb.
# Needs hyperfine; the window part needs xvfb-run. LOM=PATH times another build of lom.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { echo "startup.sh: hyperfine is not installed" >&2; exit 1; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target lom hello_floor >/dev/null
lom=${LOM:-./build/cli/lom}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$lom" new "$tmp/site" >/dev/null
"$lom" build "$tmp/site" >/dev/null
runs=${RUNS:-1000}
hyperfine -N --warmup 100 --runs "$runs" --export-csv "$tmp/t.csv" \
  ./build/bench/hello_floor "$lom --version" "$lom build $tmp/site" \
  >/dev/null 2>&1
median() { sed -n "$(($1 + 1))p" "$tmp/t.csv" | cut -d, -f4; }
ms() { awk -v s="$(median "$1")" 'BEGIN { printf "%.2f ms", s * 1000 }'; }
ratio() { awk -v a="$(median "$1")" -v b="$(median 1)" 'BEGIN { printf "%.2f", a / b }'; }
echo "hello world:        $(ms 1)"
echo "lom --version:      $(ms 2), $(ratio 2) x hello world"
echo "lom build (new):    $(ms 3), $(ratio 3) x hello world"

if command -v xvfb-run >/dev/null && cmake --build build --target lom-gui first_window \
  >/dev/null 2>&1; then
  mkdir -m 700 "$tmp/runtime"
  XDG_RUNTIME_DIR="$tmp/runtime" xvfb-run -a -s "-screen 0 1280x1024x24" \
    ./build/bench/first_window "${GUI_RUNS:-30}" ./build/qt/lom-gui "$tmp/site"
fi
