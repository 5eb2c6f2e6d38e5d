#!/usr/bin/env bash
# `lom build` of the 999-page site and `lom group` of 20 sites of 200 pages against the
# crash-safe floor on 4 threads, run in turns: one run of each command a round, the order
# reversed every other round, so that a machine whose speed drifts during the measurement
# (a shared virtual machine) moves every command alike. hyperfine (bench/writers.sh) runs all
# runs of one command before the next. Every output is deleted before each run (not timed).
# RUNS sets the rounds (default 40); OTHER_LOM names another `lom` (an older tree's) to run in
# the same turns.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_BENCH=ON >/dev/null
cmake --build build --target build_bench safe_floor lom >/dev/null
lom=$PWD/build/cli/lom floor=$PWD/build/bench/safe_floor other=${OTHER_LOM:-}
runs=${RUNS:-40}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The files a build writes below DIR (at DEPTH or deeper), for ACTION.
outputs() { find "$1" -mindepth "$2" \( -name '*.htm' -o -name '_toc.txt' -o -name '_sitemap.txt' \) "$3"; }
pack() {
  mkdir -p "$tmp/ref"
  (cd "$1" && outputs . 1 -print0 | xargs -0 cp --parents -t "$tmp/ref")
  "$floor" --pack "$tmp/ref" "$2"
  rm -rf "$tmp/ref"
}

# turns NAME COMMAND...: each command is a "label=clean-up command line" word; the clean-up
# (a function) runs untimed before each run of the command line. The medians are printed with
# the ratio to the first.
turns() {
  local name=$1
  shift
  local -a labels=() commands=()
  for c in "$@"; do
    labels+=("${c%%=*}")
    commands+=("${c#*=}")
  done
  local n=${#commands[@]}
  for ((r = 0; r < runs; r++)); do
    for ((k = 0; k < n; k++)); do
      local i=$((r % 2 == 0 ? k : n - 1 - k))
      read -r clean cmd <<<"${commands[$i]}"
      eval "$clean"
      # Microseconds of bash's own clock: no process is started to read it.
      local t0=${EPOCHREALTIME/[.,]/}
      $cmd >/dev/null
      local t1=${EPOCHREALTIME/[.,]/}
      echo "$((t1 - t0))" >>"$tmp/$name.$i"
    done
  done
  local first=""
  echo "$name ($runs rounds, medians):"
  for ((i = 0; i < n; i++)); do
    local med
    med=$(sort -n "$tmp/$name.$i" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    first=${first:-$med}
    awk -v l="${labels[$i]}" -v m="$med" -v f="$first" \
      'BEGIN { printf "  %-28s %6.2f ms  %.2fx of the first\n", l, m / 1000, m / f }'
  done
}

./build/bench/build_bench --generate "$tmp/site" >/dev/null
"$lom" build "$tmp/site" >/dev/null
pack "$tmp/site" "$tmp/site.pack"
mkdir -p "$tmp/out"
clean_site() { outputs "$tmp/site" 1 -delete; }
clean_out() { find "$tmp/out" -type f -delete; }
turns build \
  "floor on 4 threads=clean_out $floor 4 $tmp/site.pack $tmp/out" \
  "lom build=clean_site $lom build $tmp/site" \
  ${other:+"other lom build=clean_site $other build $tmp/site"}

./build/bench/build_bench --generate-group "$tmp/group" 20 200 >/dev/null
"$lom" group "$tmp/group" >/dev/null
pack "$tmp/group" "$tmp/group.pack"
rm -rf "$tmp/out" && mkdir -p "$tmp/out"
(cd "$tmp/group" && find . -mindepth 1 -type d) | (cd "$tmp/out" && xargs mkdir -p)
clean_group() { outputs "$tmp/group" 2 -delete; }
turns group \
  "floor on 4 threads=clean_out $floor 4 $tmp/group.pack $tmp/out" \
  "lom group=clean_group $lom group $tmp/group" \
  ${other:+"other lom group=clean_group $other group $tmp/group"}
