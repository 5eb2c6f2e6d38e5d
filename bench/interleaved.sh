#!/usr/bin/env bash
# `lom build` of the 999-page site and `lom group` of 20 sites of 200 pages against the
# crash-safe floor on 4 threads, run in turns: one run of each command a round, the order
# reversed every other round, so that a machine whose speed drifts during the measurement
# (a shared virtual machine) moves every command alike. hyperfine (bench/writers.sh) runs all
# runs of one command before the next. Every output is deleted before each run (not timed).
# RUNS sets the rounds (default 40); OTHER_LOM names another `lom` (an older tree's) to run in
# the same turns.
set -euo pipefail
source "$(dirname "$0")/workloads.sh"
runs=${RUNS:-40}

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

clean_site() { outputs "$tmp/site" 1 -delete; }
clean_out() { find "$tmp/out" -type f -delete; }
clean_group() { outputs "$tmp/group" 2 -delete; }
turns build \
  "floor on 4 threads=clean_out $floor 4 $tmp/site.pack $tmp/out" \
  "lom build=clean_site $lom build $tmp/site" \
  ${other:+"other lom build=clean_site $other build $tmp/site"}
turns group \
  "floor on 4 threads=clean_out $floor 4 $tmp/group.pack $tmp/out" \
  "lom group=clean_group $lom group $tmp/group" \
  ${other:+"other lom group=clean_group $other group $tmp/group"}
