#!/usr/bin/env bash
# Times `lom picsize` on 200 camera-sized photos (4000x3000 JPEGs made with ImageMagick, each
# with 20 KB of metadata before its frame header, as a camera writes) against a floor program
# that reads the first 64 KB of each picture and does nothing else; both are whole processes,
# so the ratio holds the start-up too. Needs hyperfine and ImageMagick's convert.
# LOM=PATH times another build of lom.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in hyperfine convert; do
  command -v "$tool" >/dev/null || { echo "picsize.sh: $tool is not installed" >&2; exit 1; }
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target lom picsize_floor >/dev/null
lom=${LOM:-./build/cli/lom}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/pics"
# Five different photos, each copied 40 times: the sizer reads the start of each file only.
note=$(head -c 20000 /dev/zero | tr '\0' 'x')
for k in 1 2 3 4 5; do
  convert -seed "$k" -size 1000x750 plasma:fractal -resize 4000x3000\! -quality 90 \
    -comment "$note" "$tmp/photo$k.jpg"
done
for i in $(seq 1 200); do cp "$tmp/photo$(( (i - 1) % 5 + 1 )).jpg" "$tmp/pics/IMG_$(printf %04d "$i").jpg"; done
"$lom" picsize "$tmp/pics" >/dev/null
hyperfine -N --warmup 20 --runs "${RUNS:-300}" --export-csv "$tmp/t.csv" \
  "./build/bench/picsize_floor $tmp/pics" "$lom picsize $tmp/pics" >/dev/null 2>&1
median() { sed -n "$(($1 + 1))p" "$tmp/t.csv" | cut -d, -f4; }
ms() { awk -v s="$(median "$1")" 'BEGIN { printf "%.2f ms", s * 1000 }'; }
echo "64 KB-prefix floor: $(ms 1)"
echo "lom picsize:        $(ms 2), $(awk -v a="$(median 2)" -v b="$(median 1)" \
  'BEGIN { printf "%.2f", a / b }') x the floor"
