#!/usr/bin/env bash
# Builds every example of the guide and compares what lom writes with what the guide shows:
#   docs/examples_test.sh LOM GUIDE            the test
#   docs/examples_test.sh --update LOM GUIDE   writes lom's output into the guide instead
# An example runs from "<!-- example NAME -->" to "<!-- end example -->". In it, a line
# "`FILE`:" gives the fenced block after it as an input file, and a line "`lom ARGS` writes
# `FILE`:" (or "`lom ARGS` prints:", for standard output) the block that lom must write; the
# command runs once in a site directory that holds the inputs. Line ends are compared without
# their carriage returns, which lom writes and the guide leaves out.
set -euo pipefail
update=0
if [ "${1:-}" = --update ]; then update=1; shift; fi
lom=$(realpath "$1") guide=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/lom-guide.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Splits the guide: WORK/NAME/input/FILE, WORK/NAME/expected/FILE, WORK/NAME/args.
awk -v work="$work" '
  function start_block(path) { target = path; pending = 1 }
  /^<!-- example [A-Za-z0-9_-]+ -->$/ { name = $3; dir = work "/" name; system("mkdir -p \"" dir "/input\" \"" dir "/expected\""); next }
  /^<!-- end example -->$/ { name = ""; next }
  name == "" { next }
  inside && /^```/ { inside = 0; close(target); next }
  inside { print > target; next }
  pending && /^```/ { inside = 1; pending = 0; printf "" > target; next }
  /^`[^`]+`:$/ {
    file = substr($0, 2, length($0) - 3)
    system("mkdir -p \"$(dirname \"" dir "/input/" file "\")\"")
    start_block(dir "/input/" file); next
  }
  /^`lom[^`]*` (writes `[^`]+`|prints|reports):$/ {
    cmd = $0; sub(/^`lom ?/, "", cmd); sub(/`.*/, "", cmd)
    print cmd > (dir "/args"); close(dir "/args")
    if ($0 ~ /prints:$/) { file = "-stdout" } else if ($0 ~ /reports:$/) { file = "-stderr" } else { file = $0; sub(/^[^`]*`[^`]*` writes `/, "", file); sub(/`:$/, "", file) }
    system("mkdir -p \"$(dirname \"" dir "/expected/" file "\")\"")
    start_block(dir "/expected/" file); next
  }
' "$guide"

failures=0 examples=0
for dir in "$work"/*/; do
  name=$(basename "$dir")
  examples=$((examples + 1))
  [ -f "$dir/args" ] || { echo "FAIL: example $name shows no output" >&2; failures=$((failures + 1)); continue; }
  mkdir -p "$dir/config"
  # The one command of the example, split at blanks as the guide writes it.
  read -r -a args <"$dir/args"
  (cd "$dir/input" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$dir/config" HOME="$dir/config" \
    "$lom" "${args[@]}" >"$dir/stdout" 2>"$dir/stderr" </dev/null) || true
  while IFS= read -r -d '' want; do
    file=${want#"$dir/expected/"}
    case $file in
      -stdout) got=$dir/stdout ;;
      -stderr) got=$dir/stderr ;;
      *) got=$dir/input/$file ;;
    esac
    if [ "$update" = 1 ]; then continue; fi
    if [ ! -f "$got" ]; then
      echo "FAIL: example $name: lom ${args[*]} wrote no $file" >&2
      failures=$((failures + 1))
    elif ! diff -u "$want" <(tr -d '\r' <"$got") >"$work/diff"; then
      echo "FAIL: example $name: $file differs from the guide:" >&2
      cat "$work/diff" >&2
      failures=$((failures + 1))
    fi
  done < <(find "$dir/expected" -type f -print0)
  if [ -s "$dir/stderr" ] && [ ! -f "$dir/expected/-stderr" ]; then
    echo "note: example $name: lom ${args[*]} reported: $(cat "$dir/stderr")" >&2
  fi
done

if [ "$update" = 1 ]; then
  # Puts each output lom wrote into the block that shows it.
  awk -v work="$work" '
    /^<!-- example [A-Za-z0-9_-]+ -->$/ { name = $3 }
    /^<!-- end example -->$/ { name = "" }
    skipping && /^```/ { skipping = 0; print; next }
    skipping { next }
    pending && /^```/ {
      print; pending = 0; skipping = 1
      while ((getline line < src) > 0) { gsub(/\r$/, "", line); print line }
      close(src); next
    }
    name != "" && /^`lom[^`]*` (writes `[^`]+`|prints|reports):$/ {
      if ($0 ~ /prints:$/) { src = work "/" name "/stdout" }
      else if ($0 ~ /reports:$/) { src = work "/" name "/stderr" }
      else { f = $0; sub(/^[^`]*`[^`]*` writes `/, "", f); sub(/`:$/, "", f); src = work "/" name "/input/" f }
      pending = 1
    }
    { print }
  ' "$guide" >"$work/guide.new"
  cp "$work/guide.new" "$guide"
  echo "updated the outputs of $examples examples in $guide"
  exit 0
fi
[ "$examples" -gt 0 ] || { echo "no examples found in $guide" >&2; exit 1; }
[ "$failures" = 0 ] || { echo "$failures of the guide's outputs differ from what lom writes" >&2; exit 1; }
echo "every output of the guide's $examples examples is what lom writes"
