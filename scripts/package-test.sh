#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh) and checks it with Debian's checkers; as root
# it then installs it with apt-get, uses lom, its manual page, its completion and lom-gui
# from PATH, and removes it again, also when a step fails. Meant for a throw-away machine
# (CI): it refuses to run where lom is installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in lintian desktop-file-validate appstreamcli mandoc man xvfb-run xwininfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done
[ -r /usr/share/bash-completion/bash_completion ] ||
  { echo "bash-completion is missing: run scripts/setup.sh --tests" >&2; exit 1; }

./scripts/package.sh
debs=(build/lom_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] ||
  { echo "package.sh left no single build/lom_*.deb" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d "${TMPDIR:-/tmp}/lom-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# A checker passes when it says nothing; what it said is shown.
quiet() { # what, command...
  local what=$1 out
  shift
  if ! out=$("$@" 2>&1) || [ -n "$out" ]; then
    fail "$what"
    [ -z "$out" ] || printf '%s\n' "$out" >&2
  fi
}

# Lintian: no error and no warning. Information tags are shown and pass; today one says that
# lom-gui calls no fortified libc function: it is built with _FORTIFY_SOURCE, but its calls
# need no checked form (reads whose buffer the compiler sees is large enough or cannot size,
# realpath and getcwd that allocate their own buffer).
lintian --fail-on error,warning --display-info "$deb" \
  2> >(grep -v 'running with root privileges' >&2) || fail "lintian $deb"

dpkg-deb -x "$deb" "$work/tree"
share=$work/tree/usr/share
for path in bin/lom bin/lom-gui share/man/man1/lom.1.gz share/man/man1/lom-gui.1.gz \
  share/man/man5/lom-site.5.gz share/bash-completion/completions/lom \
  share/applications/lom-gui.desktop share/doc/lom/copyright share/doc/lom/changelog.gz; do
  [ -f "$work/tree/usr/$path" ] || fail "the package has no /usr/$path"
done
ls "$share"/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "the package has no AppStream data"
# The dependencies are dpkg-shlibdeps's, from the libraries the binaries link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
quiet "desktop-file-validate" desktop-file-validate "$share"/applications/*.desktop
for metainfo in "$share"/metainfo/*.metainfo.xml; do
  if ! out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
    grep -qE '^ *[EWIP]: ' <<<"$out"; then
    fail "appstreamcli validate $metainfo"
    echo "$out" >&2
  fi
  grep -m 1 '<release ' "$metainfo" | grep -q "version=\"$version\"" ||
    fail "the newest release in $metainfo is not $version"
done
# The tree as a whole: the metainfo file finds its desktop entry and icon.
if ! out=$(appstreamcli validate-tree --no-net --pedantic "$work/tree" 2>&1) ||
  grep -qE '^ *[EWIP]: ' <<<"$out"; then
  fail "appstreamcli validate-tree"
  echo "$out" >&2
fi
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  icon=$share/icons/hicolor/$size/apps/lom-gui.png
  [ -f "$icon" ] || { fail "no $size icon"; continue; }
  got=$(identify -format '%wx%h' "$icon")
  [ "$got" = "$size" ] || fail "the $size icon is $got"
done
[ -f "$share/icons/hicolor/scalable/apps/lom-gui.svg" ] || fail "no scalable icon"

if [ "$(id -u)" -ne 0 ]; then
  [ "$failures" = 0 ] || exit 1
  echo "not root: $deb was built and checked, but not installed"
  exit 0
fi
if dpkg-query -W -f='${Status}' lom 2>/dev/null | grep -q 'ok installed'; then
  echo "lom is installed on this machine: remove it first (this test installs and removes it)" >&2
  exit 1
fi

# What the package holds, for the check that its removal leaves nothing of it.
dpkg-deb -c "$deb" | awk '{ print substr($0, index($0, "./") + 1) }' | sed 's|/$||' >"$work/files"
remove() {
  local status=$?
  DEBIAN_FRONTEND=noninteractive apt-get purge -y lom >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; status=1; }
  local path left=0
  while IFS= read -r path; do
    [ -n "$path" ] && [ "$path" != /usr ] || continue
    # Directories that other packages share (/usr/share/man/man1) may stay; files and the
    # package's own directories may not.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ $path == */lom || $path == */lom/* ]]; }; then
      echo "FAIL: $path is left after removing the package" >&2
      left=1
    fi
  done <"$work/files"
  [ "$left" = 0 ] || status=1
  rm -rf "$work"
  exit "$status"
}
trap remove EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

# From PATH, in a clean environment, with a configuration directory of its own.
mkdir -p "$work/home" "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
run() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" LOM_HOME="$work/config" LANG=C.UTF-8 "$@"
}
[ "$(run sh -c 'command -v lom')" = /usr/bin/lom ] || fail "lom is not /usr/bin/lom on PATH"
got=$(run lom --version) || true
[ "$got" = "lom $version" ] || fail "lom --version printed '$got', not 'lom $version'"
run lom new "$work/site" >"$work/new.out" || fail "lom new: $(cat "$work/new.out")"
if out=$(run lom build "$work/site" 2>&1); then
  [[ $out =~ ^[0-9]+\ files\ written$ ]] || fail "lom build printed '$out'"
  ls "$work/site"/*.htm* >/dev/null 2>&1 || fail "lom build wrote no page into $work/site"
else
  fail "lom build: $out"
fi

for page in lom.1 lom-gui.1 lom-site.5; do
  name=${page%.*} section=${page##*.}
  got=$(run man -w "$section" "$name") || true
  [ "$got" = "/usr/share/man/man$section/$page.gz" ] || fail "man -w $section $name gave '$got'"
  quiet "man $page (groff warnings)" run sh -c "MANWIDTH=80 man --warnings $section $name >/dev/null"
  # Now that the pages are installed, mandoc checks their cross references too. It finds them
  # in the file system and then says that its own index, mandoc.db, lacks them: Debian keeps
  # man-db's index, not mandoc's, so that line is about the machine, not the page.
  quiet "mandoc -Tlint $page" sh -c "mandoc -Tlint /usr/share/man/man$section/$page.gz 2>&1 |
    grep -v '^mandoc: outdated mandoc.db lacks '; exit 0"
done

# "lom bu<TAB>": bash-completion finds the completion by the command's name and loads it.
got=$(run bash -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader lom
  complete -p lom >/dev/null || exit 1
  COMP_WORDS=(lom bu) COMP_CWORD=1 COMP_LINE="lom bu" COMP_POINT=6 COMPREPLY=()
  $(complete -p lom | sed -n "s/.*-F \([^ ]*\) .*/\1/p") lom bu lom
  echo "${COMPREPLY[*]}"') || true
[ "$got" = build ] || fail "completion of 'lom bu' gave '$got'"

# lom-gui under Xvfb: its window appears; the screenshot stays for a look.
mkdir -p build/package-test
shot=$PWD/build/package-test/lom-gui.png
rm -f "$shot"
if ! run XDG_RUNTIME_DIR="$work/runtime" VISUAL=true SITE="$work/site" SHOT="$shot" \
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    lom-gui "$SITE" & pid=$!
    win=
    for i in $(seq 50); do
      win=$(xwininfo -name LOM 2>/dev/null | awk "/Window id/ {print \$4}")
      [ -n "$win" ] && xwininfo -id "$win" | grep -q IsViewable && break
      win=
      sleep 0.2
    done
    [ -n "$win" ] && sleep 0.5 && import -window "$win" "$SHOT"
    status=$?
    kill "$pid"
    [ -n "$win" ] && exit $status' >"$work/gui.log" 2>&1; then
  fail "lom-gui showed no window named LOM: $(cat "$work/gui.log")"
fi
[ -s "$shot" ] && echo "lom-gui's window: $shot"

[ "$failures" = 0 ] || exit 1
echo "the package $deb installs, works from PATH and is removed again"
