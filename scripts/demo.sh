#!/usr/bin/env bash
# Sets up, builds lom, and builds a copy of the bundled example site in build/demo/: first the
# group batch (the home site and its sub-site garden/), then the home site once more, so that
# its site map joins the garden's.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# The programs only: the test programs and benchmarks come with scripts/test.sh.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_TESTS=OFF \
  -DLOM_BUILD_BENCH=OFF >/dev/null
cmake --build build
rm -rf build/demo build/demo-config
cp -r examples/demo build/demo
cp -r examples/config build/demo-config
export LOM_HOME=$PWD/build/demo-config
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1078491600}
./build/cli/lom group build/demo
./build/cli/lom build build/demo
echo "pages are in build/demo/www/ (open build/demo/www/index.htm)"
