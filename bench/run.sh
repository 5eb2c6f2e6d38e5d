#!/usr/bin/env bash
# Runs the build benchmark and prints the ratios to the floors (in-place writes, and the
# crash-safe floor of unnamed files linked once whole, on one thread and on four as lom's
# writers; bench/writers.sh times whole commands against it) and the peak memory of lom build, then
# `lom build` against Hugo on one CPU when Debian's hugo is installed, then the fitted growth
# of the line expansion's cost on lines of many calls.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target build_bench expansion_bench lom >/dev/null
out=$(./build/bench/build_bench --benchmark_format=csv --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true 2>/dev/null)
echo "$out" | grep -E '_median' | cut -d, -f1,3,5
median() { echo "$out" | grep -F "\"$1_median\"" | cut -d, -f3; }
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }'; }
echo "plain build / floor:  $(ratio BM_Build/0/0 BM_Floor/0)"
echo "macro build / floor:  $(ratio BM_Build/1/0 BM_Floor/1)"
echo "plain build / crash-safe floor on one thread:  $(ratio BM_Build/0/0 BM_SafeFloor/0/1)"
echo "macro build / crash-safe floor on one thread:  $(ratio BM_Build/1/0 BM_SafeFloor/1/1)"
echo "plain build / crash-safe floor on four threads:  $(ratio BM_Build/0/0 BM_SafeFloor/0/4)"
echo "macro build / crash-safe floor on four threads:  $(ratio BM_Build/1/0 BM_SafeFloor/1/4)"
echo "macro / plain build:  $(ratio BM_Build/1/0 BM_Build/0/0)"
echo "unchanged rebuild / floor: $(ratio BM_Build/0/1 BM_Floor/0)"
tmp=$(mktemp -d)
./build/bench/build_bench --generate "$tmp/site"
/usr/bin/time -f "peak resident memory of lom build: %M KiB" ./build/cli/lom build "$tmp/site"
./build/bench/build_bench --generate "$tmp/macros" --macros
/usr/bin/time -f "peak resident memory of lom build (macros): %M KiB" \
  ./build/cli/lom build "$tmp/macros"
rm -rf "$tmp"

# Hugo makes the same 999 pages from a layout that does what the template does; it runs on one
# CPU (it would spread over all), lom as it runs, and lom on one CPU as well. Each builds
# into an empty directory.
if command -v hugo >/dev/null && command -v hyperfine >/dev/null && command -v taskset >/dev/null; then
  tmp=$(mktemp -d)
  ./build/bench/build_bench --generate "$tmp/site"
  ./build/bench/build_bench --generate "$tmp/hugo" --hugo
  GOMAXPROCS=1 hyperfine -N --warmup 3 --runs "${HUGO_RUNS:-20}" --export-csv "$tmp/t.csv" \
    --prepare "find $tmp/site -name '*.htm' -delete" "./build/cli/lom build $tmp/site" \
    --prepare "find $tmp/site -name '*.htm' -delete" "taskset -c 0 ./build/cli/lom build $tmp/site" \
    --prepare "rm -rf $tmp/out" "taskset -c 0 hugo --quiet -s $tmp/hugo -d $tmp/out" \
    >/dev/null 2>&1
  hmedian() { sed -n "$(($1 + 1))p" "$tmp/t.csv" | cut -d, -f4; }
  hms() { awk -v s="$(hmedian "$1")" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
  hratio() { awk -v a="$(hmedian "$1")" -v b="$(hmedian "$2")" 'BEGIN { printf "%.1f", a / b }'; }
  echo "lom build: $(hms 1), on one CPU $(hms 2); Hugo on one CPU: $(hms 3)"
  echo "Hugo on one CPU / lom build: $(hratio 3 1); / lom build on one CPU: $(hratio 3 2)"
  rm -rf "$tmp"
fi

echo "line expansion, cost by calls on one line:"
./build/bench/expansion_bench --benchmark_filter=BM_Markers 2>/dev/null | grep -E '_BigO' |
  awk '{ print "  " $NF ": " $2 " " $3 }'

# lom.exe under Wine against the floor built the same way, when the cross tools are there.
if command -v wine >/dev/null && command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  export WINEDEBUG=-all
  cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_GUI=OFF -DLOM_BUILD_BENCH=ON >/dev/null
  cmake --build build-windows --target lom windows_floor >/dev/null
  cmake --build build --target build_bench >/dev/null
  tmp=$(mktemp -d)
  ./build/bench/build_bench --generate "$tmp/site"
  wine build-windows/cli/lom.exe build "$tmp/site" >/dev/null 2>&1  # the emulator's first start
  ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
  builds=() floors=()
  for _ in 1 2 3 4 5; do
    rm -f "$tmp/site"/*.htm
    builds+=("$(ms wine build-windows/cli/lom.exe build "$tmp/site")")
    floors+=("$(ms wine build-windows/bench/windows_floor.exe "$tmp/site")")
  done
  med() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
  b=$(med "${builds[@]}") f=$(med "${floors[@]}")
  echo "lom.exe build under Wine: ${b} ms, floor ${f} ms, build / floor: $(awk -v a="$b" -v c="$f" 'BEGIN { printf "%.2f", a / c }')"
  rm -rf "$tmp"
fi
