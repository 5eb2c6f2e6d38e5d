#!/usr/bin/env bash
# The Windows build: cross-compiles liblom, lom.exe, lom-gui.exe and the test programs with
# mingw-w64, runs the unit suite, the site fixtures and the window tests under Wine, makes the
# release zip (lom.exe, lom-gui.exe, the README, the example site) and checks that the zip's
# lom.exe builds the example to the expected bytes and that its lom-gui.exe opens its window
# on an X display and builds the example at a click.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
export WINEDEBUG=-all
out=build-windows

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_GUI=OFF -DLOM_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" -j "$jobs"

# The first start makes Wine's prefix; alone, so that parallel tests do not race for it.
wine cmd /c exit >/dev/null 2>&1 || true

ctest --test-dir "$out" --output-on-failure --no-tests=error -j "$jobs"

# The release zip.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/lom"
cp "$out/cli/lom.exe" "$out/win/lom-gui.exe" README.md "$stage/lom/"
cp -r examples/demo "$stage/lom/example"
# The settings the example is built with (media servers, mail sender), to copy into the
# configuration directory or to name with LOM_HOME.
cp -r examples/config "$stage/lom/example-config"
version=$(sed -n 's/^project(lom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip="$PWD/$out/lom-$version-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip lom)
echo "release: $zip"

# The zip's own lom.exe builds its example to the bytes the fixtures expect.
mkdir "$stage/check" "$stage/config"
cp -r examples/config/. "$stage/config/"
(cd "$stage/check" && cmake -E tar xf "$zip")
site="$stage/check/lom/example"
# The commands of the example's fixture, in turn (examples/args).
while read -r -a words; do
  [ ${#words[@]} -gt 0 ] || continue
  (cd "$site" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$stage/check/lom/example-config" \
    wine "$stage/check/lom/lom.exe" "${words[@]}" >/dev/null)
done < <(tr -d '\r' < examples/args)
(cd examples/expected && find . -type f) | while read -r f; do
  cmp -s "examples/expected/$f" "$site/$f" || { echo "release check: $f differs" >&2; exit 1; }
done
echo "release check: the zip's lom.exe builds the example as expected"

# The zip's lom-gui.exe under Wine on a virtual X display: its window "LOM" comes up, and its
# clicks on "group" and "do one" (where "Do it!" stands) build the zip's example to the bytes
# the fixtures expect; the screenshot script waits for both and fails otherwise.
mkdir "$stage/gui"
(cd "$stage/gui" && cmake -E tar xf "$zip")
LOM_GUI="$stage/gui/lom/lom-gui.exe" LOM_EXAMPLE="$stage/gui/lom/example" \
  scripts/screenshot.sh --windows "$stage/gui/window.png" >/dev/null
echo "release check: the zip's lom-gui.exe opens its window and builds the example as expected"
