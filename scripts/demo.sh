#!/usr/bin/env bash
# Sets up, builds lom, and builds a copy of the bundled example site in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
rm -rf build/demo
cp -r examples/demo build/demo
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1078491600}
./build/cli/lom build build/demo
echo "pages are in build/demo/"
