#!/usr/bin/env bash
# Whole commands against the crash-safe floor, side by side in one hyperfine run each, every
# output deleted before each run (not timed):
#   - `lom build` of the 999-page site into an empty directory against bench/safe_floor writing
#     the same files (the pages, _toc.txt and _sitemap.txt) on 1, 2, 4 and 8 threads; lom on
#     as many processors as make it use 1, 2 and 4 writers, and as it runs;
#   - `lom group` of 20 sites of 200 pages against the floor for the same 4,040 files.
# RUNS sets hyperfine's runs (default 30); OTHER_LOM names another `lom` (an older tree's) to
# run beside this one, as it runs, in both.
set -euo pipefail
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
source "$(dirname "$0")/workloads.sh"
runs=${RUNS:-30}

# Median in milliseconds and ratio of hyperfine's CSV rows (1 is the first command).
hmedian() { sed -n "$(($2 + 1))p" "$1" | cut -d, -f4; }
hms() { awk -v s="$(hmedian "$1" "$2")" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
hratio() {
  awk -v a="$(hmedian "$1" "$2")" -v b="$(hmedian "$1" "$3")" 'BEGIN { printf "%.2f", a / b }'
}

clean_site="find $tmp/site ( -name *.htm -o -name _toc.txt -o -name _sitemap.txt ) -delete"
clean_out="find $tmp/out -type f -delete"
# lom uses one writer fewer than its processors, at most four.
hyperfine -N --warmup 3 --runs "$runs" --export-csv "$tmp/build.csv" \
  --prepare "$clean_site" "$lom build $tmp/site" \
  --prepare "$clean_site" "taskset -c 0-1 $lom build $tmp/site" \
  --prepare "$clean_site" "taskset -c 0-2 $lom build $tmp/site" \
  --prepare "$clean_site" "taskset -c 0-4 $lom build $tmp/site" \
  --prepare "$clean_out" "taskset -c 0-1 $floor 1 $tmp/site.pack $tmp/out" \
  --prepare "$clean_out" "taskset -c 0-2 $floor 2 $tmp/site.pack $tmp/out" \
  --prepare "$clean_out" "taskset -c 0-4 $floor 4 $tmp/site.pack $tmp/out" \
  --prepare "$clean_out" "$floor 4 $tmp/site.pack $tmp/out" \
  --prepare "$clean_out" "$floor 8 $tmp/site.pack $tmp/out" \
  ${other:+--prepare "$clean_site" "$other build $tmp/site"} \
  >/dev/null 2>&1
b=$tmp/build.csv
echo "lom build, 999 pages: $(hms "$b" 1)"
echo "  1 writer:  lom $(hms "$b" 2), floor on 1 thread $(hms "$b" 5), lom / floor $(hratio "$b" 2 5)"
echo "  2 writers: lom $(hms "$b" 3), floor on 2 threads $(hms "$b" 6), lom / floor $(hratio "$b" 3 6)"
echo "  4 writers: lom $(hms "$b" 4), floor on 4 threads $(hms "$b" 7), lom / floor $(hratio "$b" 4 7)"
echo "  as it runs (4 writers): floor on 4 threads $(hms "$b" 8), lom / floor $(hratio "$b" 1 8)"
echo "  floor on 8 threads $(hms "$b" 9), lom as it runs / floor $(hratio "$b" 1 9)"
if [[ -n $other ]]; then
  echo "  other lom as it runs $(hms "$b" 10), / floor on 4 threads $(hratio "$b" 10 8)"
fi

clean_group="find $tmp/group -mindepth 2 ( -name *.htm -o -name _toc.txt -o -name _sitemap.txt ) -delete"
hyperfine -N --warmup 3 --runs "$runs" --export-csv "$tmp/group.csv" \
  --prepare "$clean_group" "$lom group $tmp/group" \
  --prepare "$clean_out" "$floor 4 $tmp/group.pack $tmp/out" \
  --prepare "$clean_out" "$floor 8 $tmp/group.pack $tmp/out" \
  ${other:+--prepare "$clean_group" "$other group $tmp/group"} \
  >/dev/null 2>&1
g=$tmp/group.csv
echo "lom group, 20 sites of 200 pages: $(hms "$g" 1)"
echo "  floor on 4 threads $(hms "$g" 2), lom / floor $(hratio "$g" 1 2)"
echo "  floor on 8 threads $(hms "$g" 3), lom / floor $(hratio "$g" 1 3)"
if [[ -n $other ]]; then
  echo "  other lom $(hms "$g" 4), / floor on 4 threads $(hratio "$g" 4 2)"
fi
