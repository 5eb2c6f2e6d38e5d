#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build, the sanitizer build and the fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_TESTS=ON -DLOM_BUILD_BENCH=ON \
  -DLOM_WERROR="${LOM_WERROR:-OFF}" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOM_SANITIZE=ON \
  -DLOM_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure --no-tests=error \
  -j "$jobs"

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOM_FUZZ=ON \
  -DLOM_BUILD_TESTS=OFF -DLOM_BUILD_BENCH=OFF -DLOM_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_build
mkdir -p build-fuzz/corpus
./build-fuzz/fuzz/fuzz_build -max_total_time="${LOM_FUZZ_SECONDS:-60}" -timeout=10 \
  -rss_limit_mb=2048 -dict=fuzz/blocks.dict build-fuzz/corpus fuzz/seeds

# The Debian package: Debian's checkers, and as root an install, a try from PATH and removal.
./scripts/package-test.sh

# lom publish against servers it starts on 127.0.0.1: sshd, vsftpd with and without TLS.
./scripts/publish-test.sh

# The tests with real clients: browser, accessibility scan, markup checker, FTP upload.
./scripts/clients.sh

# Windows: the library and the command line cross-built and tested under Wine.
./scripts/windows.sh
