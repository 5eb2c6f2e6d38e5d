#!/usr/bin/env bash
# Runs the README's quick start, the lines between "<!-- quick start -->" and
# "<!-- end quick start -->", as they stand, in an empty directory with LOM's folder on PATH:
#   docs/quickstart_test.sh LOM README
# One change: "lom serve" gets "--port 0", since a test may not take a fixed port. The preview
# must serve the new site's first page, rebuild after an edit of the page list, and end on
# Ctrl-C.
set -euo pipefail
lom=$(realpath "$1") readme=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/lom-quickstart.XXXXXX")
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

awk '/^<!-- quick start -->$/ { on = 1; next } /^<!-- end quick start -->$/ { on = 0 }
     on && !/^```/' "$readme" >"$work/commands"
[ -s "$work/commands" ] || fail "no quick start in $readme"
grep -q '^lom new ' "$work/commands" || fail "the quick start does not start a site with lom new"

mkdir "$work/home" "$work/config"
export PATH="$(dirname "$lom"):$PATH" HOME="$work/home" LOM_HOME="$work/config"
cd "$work/home"
serve=
while IFS= read -r line; do
  words=${line%%#*}
  case $words in
    "lom serve "*) serve=${words#lom serve } ;;  # run last, in the background
    *) echo "\$ $line"; bash -c "set -e; $line" || fail "'$line' failed" ;;
  esac
done <"$work/commands"
[ -f mysite/index.htm ] && [ -f mysite/about.htm ] || fail "the quick start wrote no pages"

[ -n "$serve" ] || fail "the quick start shows no lom serve"
mkfifo "$work/out"
# shellcheck disable=SC2086  # the words of the line, as the shell splits them
lom serve --port 0 $serve >"$work/out" 2>"$work/err" &
pid=$!
exec 3<"$work/out"
read_line() { IFS= read -r -t 10 "$1" <&3 || fail "lom serve said nothing more: $(cat "$work/err")"; }
read_line first
[[ $first =~ ^Serving\ http://127\.0\.0\.1:([0-9]+)/$ ]] || fail "lom serve began with '$first'"
port=${BASH_REMATCH[1]}
read_line built
[[ $built == *" 2 files written" ]] || fail "the first build said '$built'"

get() { # PATH: the body of a page the preview serves
  exec 4<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&4
  cat <&4
  exec 4<&-
}
page=$(get /index.htm)
[[ $page == "HTTP/1.1 200"* ]] || fail "the preview answered: ${page%%$'\r'*}"
[[ $page == *"Welcome to My site"* ]] || fail "the preview's index.htm is not the new site's"

# The edit the quick start speaks of: a page more.
printf '\r\n@FILE = news\r\n@TITLE = News\r\n<p>Fresh.</p>\r\n' >>mysite/_html.txt
read_line changed
[[ $changed == *" changed: _html.txt" ]] || fail "after the edit lom serve said '$changed'"
read_line built
[[ $built == *" 3 files written" ]] || fail "the build after the edit said '$built'"
[[ $(get /news.htm) == *"Fresh."* ]] || fail "the preview does not serve the new page"

kill -INT "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "lom serve ended with status $status on Ctrl-C: $(cat "$work/err")"
echo "the README's quick start runs as written"
