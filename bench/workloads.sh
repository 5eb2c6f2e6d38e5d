# Sourced by bench/writers.sh and bench/interleaved.sh: builds lom, the floor and the site
# generator, and makes in a temporary folder ($tmp, removed at the exit) the 999-page site
# ($tmp/site) and the group of 20 sites of 200 pages ($tmp/group), each built once and the
# files its build writes packed for the floor ($tmp/site.pack, $tmp/group.pack). $tmp/out is
# where the floor writes, with the group's folders.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_BENCH=ON >/dev/null
cmake --build build --target build_bench safe_floor lom >/dev/null
lom=$PWD/build/cli/lom floor=$PWD/build/bench/safe_floor other=${OTHER_LOM:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The files a build writes below DIR, at DEPTH or deeper, with the find ACTION.
outputs() {
  find "$1" -mindepth "$2" \( -name '*.htm' -o -name '_toc.txt' -o -name '_sitemap.txt' \) "$3"
}
pack() {
  mkdir -p "$tmp/ref"
  (cd "$1" && outputs . 1 -print0 | xargs -0 cp --parents -t "$tmp/ref")
  "$floor" --pack "$tmp/ref" "$2"
  rm -rf "$tmp/ref"
}

./build/bench/build_bench --generate "$tmp/site" >/dev/null
"$lom" build "$tmp/site" >/dev/null
pack "$tmp/site" "$tmp/site.pack"
./build/bench/build_bench --generate-group "$tmp/group" 20 200 >/dev/null
"$lom" group "$tmp/group" >/dev/null
pack "$tmp/group" "$tmp/group.pack"
mkdir -p "$tmp/out"
(cd "$tmp/group" && find . -mindepth 1 -type d) | (cd "$tmp/out" && xargs mkdir -p)
