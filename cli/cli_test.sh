#!/usr/bin/env bash
# The command line's conventions, as a table of cases: suggestions for mistyped words, help,
# wrapped help, quiet mode, repeated messages, the group's lines and total, the dry runs of
# the name tools, and what lom new, watch and convert tell a person at a terminal.
#   cli/cli_test.sh LOM
set -euo pipefail
lom=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/lom-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" LOM_HOME="$work/config" SOURCE_DATE_EPOCH=1078491600
mkdir -p "$HOME" "$LOM_HOME"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A site of three pages whose template has a mistake; a group of two sites; files to rename.
site=$work/site group=$work/group names=$work/names
mkdir -p "$site" "$group/garden" "$names"
printf '<!--BODY HERE-->\n<p>!!pop[x</p>\n' >"$site/_template.txt"
printf '@FILE = a\n@TITLE = A\n@FILE = b\n@TITLE = B\n@FILE = c\n@TITLE = C\n' \
  >"$site/_html.txt"
for d in "$group" "$group/garden"; do printf '<!--BODY HERE-->\n' >"$d/_template.txt"; done
printf '@FILE = index\n@TITLE = Home\n' >"$group/_html.txt"
printf '@FILE = one\n@TITLE = 1\n@FILE = two\n@TITLE = 2\n' >"$group/garden/_html.txt"
printf 'garden\nnowhere\n' >"$group/_group.txt"
touch "$names/Big Photo.JPG" "$names/$(printf 'CAF\xc3\x89.HTM')" "$names/ok.htm"

# run ARGS...: sets out, err and status of lom ARGS in the work directory.
run() {
  status=0
  (cd "$work" && "$lom" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null) || status=$?
  out=$(cat "$work/stdout") err=$(cat "$work/stderr")
}

# arguments | exit status | standard output | standard error ("" = empty, "*" = anything)
while IFS='|' read -r args want_status want_out want_err; do
  [ -n "$args" ] || continue
  read -r -a words <<<"$args"
  run "${words[@]}"
  [ "$status" = "$want_status" ] || fail "lom $args: exit status $status, not $want_status ($err)"
  [ "$want_out" = "*" ] || [ "$out" = "$(printf '%b' "$want_out")" ] ||
    fail "lom $args printed [$out], not [$(printf '%b' "$want_out")]"
  [ "$want_err" = "*" ] || [ "$err" = "$(printf '%b' "$want_err")" ] ||
    fail "lom $args reported [$err], not [$(printf '%b' "$want_err")]"
done <<'CASES'
buidl|2||lom: unknown command 'buidl'; did you mean 'build'? (see lom --help)
bild site|2||lom: unknown command 'bild'; did you mean 'build'? (see lom --help)
sitmeap|2||lom: unknown command 'sitmeap'; did you mean 'sitemap'? (see lom --help)
xyzzy|2||lom: unknown command 'xyzzy' (see lom --help)
build --nwe-year site|2||lom build: unknown option '--nwe-year'; did you mean '--new-year'? (see lom build --help)
serve --prot 0 site|2||lom serve: unknown option '--prot'; did you mean '--port'? (see lom serve --help)
fixnames --dryrun names|2||lom fixnames: unknown option '--dryrun'; did you mean '--dry-run'? (see lom fixnames --help)
--verison|2||lom: unknown option '--verison'; did you mean '--version'? (see lom --help)
help biuld|2||lom help: unknown command 'biuld'; did you mean 'build'? (see lom --help)
build site extra|2||lom build: The following argument was not expected: extra (see lom build --help)
build --frobnicate site|2||lom build: unknown option '--frobnicate' (see lom build --help)
build site|1|3 files written|_template.txt:2: Missing closed bracket: x</p> (3 times)\n_template.txt:2: Something's wrong here: x</p> (3 times)
-q build site|1||*
build -q site|1||*
-q build group|0||
build --quiet group|0||
group group|1|.: 1 files written\ngarden: 2 files written\n3 files written in 2 sites|_group.txt:2: Directory nowhere not found
-q group group|1||_group.txt:2: Directory nowhere not found
group site|1||site has no _group.txt, so there is no group to build (lom build builds one site)
fixnames --dry-run names|0|Big Photo.JPG -> big-photo.jpg\nCAF\xc3\x89.HTM -> caf\xc3\xa9.htm\n2 files would be renamed (a dry run: nothing was changed)|
lcdir --dry-run -q names|0|Big Photo.JPG -> big photo.jpg\nCAF\xc3\x89.HTM -> caf\xc3\xa9.htm\n2 files would be renamed (a dry run: nothing was changed)|
rename --dry-run Photo Picture names|0|Big Photo.JPG -> Big Picture.JPG\n1 file would be renamed (a dry run: nothing was changed)|
addt --dry-run names|0|Big Photo.JPG -> Big Photo_t.JPG\n1 file would be renamed (a dry run: nothing was changed)|
CASES

# A quiet preview still tells its address, and nothing else.
got=$(cd "$work" && timeout -s INT 2 "$lom" -q serve --port 0 group 2>&1 || true)
[[ $got =~ ^Serving\ http://127\.0\.0\.1:[0-9]+/$ ]] || fail "lom -q serve printed [$got]"

# No command at all.
status=0
"$lom" >/dev/null 2>"$work/stderr" || status=$?
[ "$status" = 2 ] && [ "$(cat "$work/stderr")" = "lom: which command? Try lom new DIR, lom build [DIR] or lom help" ] ||
  fail "lom without a command: status $status, [$(cat "$work/stderr")]"

# Different messages all appear, in their order; one that comes once has no count.
printf '<!--BODY HERE-->\n<p>!!pop[x</p>\n' >"$site/_template.txt"
printf '@FILE = a\n@TITLE = A\n@FILE = b\n@TITLE = B\n%s\n' '<p>!!swap[</p>' >"$site/_html.txt"
run build site
want="_template.txt:2: Missing closed bracket: x</p> (2 times)
_template.txt:2: Something's wrong here: x</p> (2 times)"
[[ $err == "$want"$'\n'* ]] && [[ $err != *"(1 times)"* ]] && [ "$(grep -c '' <<<"$err")" -gt 2 ] ||
  fail "a build with a repeated and a single message reported [$err]"

# The dry run changed nothing; the real run makes the renames it listed.
run fixnames --dry-run names
dry=$out
[ "$(ls "$names" | sort)" = "$(printf 'Big Photo.JPG\nCAF\xc3\x89.HTM\nok.htm')" ] ||
  fail "a dry run renamed files: $(ls "$names")"
run fixnames names
[ "$out" = "${dry/would be renamed (a dry run: nothing was changed)/renamed}" ] ||
  fail "fixnames printed [$out] after its dry run printed [$dry]"
[ "$(ls "$names" | sort)" = "$(printf 'big-photo.jpg\ncaf\xc3\xa9.htm\nok.htm')" ] ||
  fail "fixnames left $(ls "$names")"

# lom help COMMAND is lom COMMAND --help; every help starts with its usage line and, when it
# is not on a terminal, keeps to 80 columns.
for c in "" build group serve convert help; do
  run help $c
  helped=$out
  run $c --help
  [ "$helped" = "$out" ] || fail "lom help $c differs from lom $c --help"
  first=$(head -1 <<<"$out")
  [[ $first == "Usage: lom${c:+ $c}"* ]] || fail "lom $c --help starts with [$first]"
  long=$(awk 'length($0) > 80' <<<"$out")
  [ -z "$long" ] || fail "lom $c --help has lines over 80 columns: $long"
done
run --help
for word in '"Do it!"' 'group batch' '@@EOY' 'l/c dir' 'lom-site(5)'; do
  grep -qF -- "$word" <<<"$out" || fail "lom --help does not explain $word"
done

# On a terminal: help wrapped to its width; what watch and convert wait for and how to end it.
if command -v script >/dev/null; then
  tty_run() { timeout -s INT "$1" script -qec "$2" /dev/null </dev/null 2>/dev/null | tr -d '\r' || true; }
  for cols in 50 120; do
    got=$(tty_run 5 "stty cols $cols; cd '$work' && '$lom' help watch")
    widest=$(awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }' <<<"$got")
    [ "$widest" -le "$cols" ] || fail "lom help watch on $cols columns has a line of $widest"
    [ "$widest" -ge $((cols - 15)) ] || fail "lom help watch on $cols columns is only $widest wide"
  done
  got=$(tty_run 2 "cd '$work' && '$lom' watch group")
  [[ $got == *"Watching 2 files of $group/ (_html.txt, _template.txt)"*"Press Ctrl-C to stop."* ]] ||
    fail "lom watch on a terminal said [$got]"
  got=$(printf 'hello\n' | timeout 5 script -qec "'$lom' convert html" /dev/null | tr -d '\r' || true)
  [[ $got == *"reads the text from standard input"*"Ctrl-D"* ]] ||
    fail "lom convert on a terminal said [$got]"
fi

# lom new: never a file of the user's replaced, the files it wrote and what to do next.
mkdir "$work/mine" && printf 'my own\n' >"$work/mine/style.css"
run new mine
[ "$(cat "$work/mine/style.css")" = "my own" ] || fail "lom new replaced the user's style.css"
[[ $out == "mine/style.css is already there and is left as it is"$'\n'"2 files written: mine/_html.txt, mine/_template.txt"$'\n'"Next:"* ]] ||
  fail "lom new over a style sheet printed [$out]"
for step in "lom serve mine/" "lom build mine/" "upload" "man lom-site"; do
  [[ $out == *"$step"* ]] || fail "lom new does not say: $step"
done
run new mine
[ "$status" = 1 ] && [ "$err" = "mine already holds _html.txt: no new site is written there" ] ||
  fail "lom new over a site: status $status, [$err]"

# A help or version that cannot be written is a failure.
for args in --help --version "help build"; do
  if [ -w /dev/full ]; then
    status=0
    "$lom" $args >/dev/full 2>/dev/null || status=$?
    [ "$status" = 1 ] || fail "lom $args into a full disk: exit status $status, not 1"
  fi
done

[ "$failures" = 0 ] || { echo "$failures of the command line's cases failed" >&2; exit 1; }
echo "the command line's conventions hold"
