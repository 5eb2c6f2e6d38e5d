#!/usr/bin/env bash
# The Windows build: cross-compiles liblom, lom.exe and its helpers (lom-serve.exe,
# lom-check.exe), lom-gui.exe and the test programs with mingw-w64, runs the unit suite, the
# site fixtures and the window tests under Wine, makes the release zip and the per-user MSI
# installer (Debian's wixl), and checks them under Wine:
# - the zip's lom.exe builds the example to the expected bytes, its "lom check" reports what
#   the Linux build reports, and its "lom serve" answers a page, a picture beside the pages and
#   a reload stream to a client on this side over 127.0.0.1, nothing outside the site, and ends
#   on Ctrl-C;
# - the zip's lom-gui.exe opens its window on an X display and builds the example at a click;
# - the MSI installs without administrator rights (files, Start menu entries, PATH, the entry
#   in the installed programs), its Start menu entry opens the example, whose first "do one"
#   shows no message box, a newer MSI replaces it, and its removal leaves nothing of its own.
# The HTML parser (gumbo) and the HTTP library (cpp-httplib), which Debian builds for Linux
# only, come from Debian's source packages, fetched once into build-windows/sources/ (as root,
# through a deb-src entry for the machine's own mirror, removed again afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
export WINEDEBUG=-all
out=build-windows
version=$(sed -n 's/^project(lom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

work=$(mktemp -d)
cleanup() {
  rm -f /etc/apt/sources.list.d/lom-deb-src.sources /etc/apt/sources.list.d/lom-deb-src.list
  # Every Wine server this script started for a prefix of its own.
  for prefix in "$work"/wine-*; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The sources of the libraries the Windows build compiles itself.
fetch_sources() {
  local dir=$out/sources
  [ -f "$dir/cpp-httplib/httplib.h" ] && [ -f "$dir/gumbo-parser/src/gumbo.h" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "the sources of gumbo-parser and cpp-httplib are missing in $dir: run this as root" \
         "once, or unpack Debian's source packages there" >&2
    exit 1
  fi
  local list=/etc/apt/sources.list.d/lom-deb-src.sources
  # The deb stanzas of the machine's own mirror, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] || { sed 's/^Types:.*/Types: deb-src/' "$f"; echo; }
  done > "$list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "${list%.sources}.list"
  fi
  apt-get update -qq
  mkdir -p "$dir/download"
  (cd "$dir/download" && apt-get source --download-only -qq gumbo-parser cpp-httplib)
  rm -f "$list" "${list%.sources}.list"
  apt-get update -qq || true
  rm -rf "$dir/gumbo-parser" "$dir/cpp-httplib"
  dpkg-source -x "$dir"/download/gumbo-parser_*.dsc "$dir/gumbo-parser" >/dev/null
  dpkg-source -x "$dir"/download/cpp-httplib_*.dsc "$dir/cpp-httplib" >/dev/null
}
fetch_sources
scripts/windows-curl.sh "$out/sources"

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLOM_BUILD_GUI=OFF -DLOM_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" -j "$jobs"

# The first start makes Wine's prefix; alone, so that parallel tests do not race for it.
wine cmd /c exit >/dev/null 2>&1 || true

ctest --test-dir "$out" --output-on-failure --no-tests=error -j "$jobs"

# What the zip and the MSI hold.
stage=$work/stage
mkdir -p "$stage/lom"
cp "$out/cli/lom.exe" "$out/cli/lom-serve.exe" "$out/cli/lom-check.exe" "$out/cli/lom-publish.exe" "$out/win/lom-gui.exe" \
   "$out/win/lom-firststart.exe" "$stage/lom/"
sed 's/\r*$/\r/' packaging/windows/readme.txt > "$stage/lom/readme.txt"
cp -r examples/demo "$stage/lom/example"
# The settings the example is built with (media servers, mail sender), to copy into the
# configuration directory or to name with LOM_HOME; the installer puts them in place.
cp -r examples/config "$stage/lom/example-config"
guide=no
if [ -f docs/make.sh ]; then
  bash docs/make.sh html "$stage/lom/guide.html"
  guide=yes
else
  echo "release: no guide (docs/make.sh is missing)" >&2
fi
zip="$PWD/$out/lom-$version-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip lom)
echo "release: $zip"

# The MSI: the programs, the readme, the guide and the example with its settings. Its
# version has three parts, as Windows Installer compares them.
msi_version() {
  local v=$1
  while [ "$(tr -cd . <<<"$v" | wc -c)" -lt 2 ]; do v=$v.0; done
  echo "$v"
}
# The example's components, one a folder, each with a key of its own below HKCU.
example_wxs() {
  local root=$1 n=0 ids=()
  emit_dir() {
    local rel=$1 id=$2 f name sub
    ids+=("$id")
    echo "<Component Id=\"Example$id\" Guid=\"*\">"
    for f in "$root/$rel"*; do
      [ -f "$f" ] || continue
      n=$((n + 1))
      echo "<File Id=\"ExampleFile$n\" Name=\"$(basename "$f")\" Source=\"$f\"/>"
    done
    echo "<RegistryValue Root=\"HKCU\" Key=\"Software\\lom\\example\" Name=\"${rel:-.}\"" \
         "Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>"
    echo "<RemoveFolder Id=\"ExampleRemove$id\" On=\"uninstall\"/>"
    echo "</Component>"
    for f in "$root/$rel"*; do
      [ -d "$f" ] || continue
      name=$(basename "$f")
      n=$((n + 1))
      sub=$n
      echo "<Directory Id=\"ExampleDir$sub\" Name=\"$name\">"
      emit_dir "$rel$name/" "$sub"
      echo "</Directory>"
    done
  }
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
  echo '<DirectoryRef Id="EXAMPLEDIR">'
  emit_dir "" 0
  echo '</DirectoryRef>'
  echo '<ComponentGroup Id="Example">'
  for id in "${ids[@]}"; do echo "<ComponentRef Id=\"Example$id\"/>"; done
  echo '</ComponentGroup></Fragment></Wix>'
}
make_msi() {
  local ver=$1 to=$2 wxs=$PWD/packaging/windows/lom.wxs
  cp win/lom-gui.ico "$stage/lom-gui.ico"
  # wixl takes the files' paths relative to where it runs.
  (cd "$stage" && example_wxs lom/example > example.wxs &&
    wixl -a x64 -D Version="$ver" -D Source=lom -D Icon=lom-gui.ico -D Guide=$guide \
      -D Size="$(du -sk lom | cut -f1)" -o "$to" "$wxs" example.wxs)
  # wixl has no element for environment variables: the user's PATH gets the program folder
  # at its end on install, and loses it on removal.
  msibuild "$to" -i packaging/windows/Environment.idt \
    -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)" \
    -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)"
}
msi="$PWD/$out/lom-$version.msi"
make_msi "$(msi_version "$version")" "$msi"
echo "release: $msi"
for f in lom.exe lom-gui.exe; do
  echo "release: $f $(stat -c %s "$stage/lom/$f") bytes"
done
echo "release: zip $(stat -c %s "$zip") bytes, MSI $(stat -c %s "$msi") bytes"

wine_path() { echo "Z:$1" | tr / '\\'; }

# The zip's own lom.exe builds its example to the bytes the fixtures expect.
mkdir "$work/check"
(cd "$work/check" && cmake -E tar xf "$zip")
site="$work/check/lom/example"
config=$(wine_path "$work/check/lom/example-config")
# The commands of the example's fixture, in turn (examples/args).
while read -r -a words; do
  [ ${#words[@]} -gt 0 ] || continue
  (cd "$site" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$config" \
    wine "$work/check/lom/lom.exe" "${words[@]}" >/dev/null)
done < <(tr -d '\r' < examples/args)
(cd examples/expected && find . -type f) | while read -r f; do
  cmp -s "examples/expected/$f" "$site/$f" || { echo "release check: $f differs" >&2; exit 1; }
done
echo "release check: the zip's lom.exe builds the example as expected"

# Its link check of the example as it comes (the group's member not built yet, so that three
# links lead nowhere) reports what the Linux build's reports, separators aside.
cp -r examples/demo "$work/check-links"
(cd "$work/check-links" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$config" \
  wine "$work/check/lom/lom.exe" check >"$work/check.out" 2>"$work/check.err") && status=0 || status=$?
[ "$status" -eq 1 ] || { echo "release check: lom check exited $status, not 1" >&2; exit 1; }
tr -d '\r' < "$work/check.err" | tr '\\' / > "$work/check.got"
cat > "$work/check.want" <<'EOF'
_html.txt:76: www/media.htm: garden/plants.htm does not resolve
_html.txt:76: www/media.asp: garden/plants.htm does not resolve
_html.txt:109: www/singlehtml.asp: garden/plants.htm does not resolve
EOF
printf '8 files written\n16 pages checked, 3 targets do not resolve\n' > "$work/check.want-out"
diff -u "$work/check.want" "$work/check.got" >&2 || { echo "release check: lom check's messages differ" >&2; exit 1; }
diff -u "$work/check.want-out" <(tr -d '\r' < "$work/check.out") >&2 ||
  { echo "release check: lom check's output differs" >&2; exit 1; }
echo "release check: the zip's lom check reports the example's broken links"

# Its preview: a page, a picture beside the pages and a reload stream reach curl over
# 127.0.0.1, nothing outside the site does, an edit of the page list makes the stream say
# "reload", and Ctrl-C (SIGINT to the process group, as a console's Ctrl-C reaches every
# program in it) ends lom.exe and its helper.
serve_log=$work/serve.out
# (The subshell becomes setsid, which becomes Wine: one process, the leader of its group.)
(cd "$site" && SOURCE_DATE_EPOCH=1078491600 LOM_HOME="$config" \
  exec setsid wine "$work/check/lom/lom.exe" serve --port 0 >"$serve_log" 2>"$work/serve.err") &
serve_pid=$!
port=
for _ in $(seq 300); do
  port=$(sed -n 's|^Serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$serve_log" | tr -d '\r')
  [ -n "$port" ] && grep -q 'files written' "$serve_log" && break
  sleep 0.1
done
fail_serve() {
  echo "release check: lom serve: $1" >&2
  cat "$serve_log" "$work/serve.err" >&2
  kill -INT -- "-$serve_pid" 2>/dev/null || true
  exit 1
}
[ -n "$port" ] || fail_serve "no port"
curl -sf "http://127.0.0.1:$port/index.htm" > "$work/page.htm" || fail_serve "no page"
tr -d '\r' < "$work/page.htm" | grep -q '<title>Welcome to Maple Street - Maple Street</title>' ||
  fail_serve "not the example's page"
# The picture that www/media.htm finds as ../images/home.gif, beside the output directory;
# nothing outside the site, however it is asked for.
curl -sf -o "$work/home.gif" "http://127.0.0.1:$port/images/home.gif" ||
  fail_serve "no picture beside the pages"
cmp -s "$work/home.gif" "$site/images/home.gif" || fail_serve "not the picture beside the pages"
for path in /../../readme.txt /%2e%2e/%2e%2e/readme.txt /%2E%2E%5C%2E%2E%5Creadme.txt; do
  code=$(curl -s --path-as-is -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port$path")
  [ "$code" = 404 ] || fail_serve "$path, outside the site, answered $code"
done
since=$(sed -n 's/.*var since = \([0-9]*\);.*/\1/p' "$work/page.htm")
[ -n "$since" ] || fail_serve "no reload script in the page"
curl -sN --max-time 20 "http://127.0.0.1:$port/_lom/events?since=$since" > "$work/events" &
events_pid=$!
for _ in $(seq 100); do grep -q '^retry:' "$work/events" && break; sleep 0.1; done
grep -q '^retry:' "$work/events" || fail_serve "the reload stream did not open"
# A new page title: the pages change, and the stream tells the page to reload.
sed -i 's/^@@1 = Maple Street/@@1 = Maple Street West/' "$site/_html.txt"
for _ in $(seq 200); do grep -q '^event: reload' "$work/events" && break; sleep 0.1; done
grep -q '^event: reload' "$work/events" || fail_serve "no reload after the edit"
kill "$events_pid" 2>/dev/null || true
kill -INT -- "-$serve_pid"
for _ in $(seq 100); do kill -0 "$serve_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$serve_pid" 2>/dev/null; then fail_serve "Ctrl-C did not end it"; fi
wait "$serve_pid" || true
tr -d '\r' < "$serve_log" | grep -q 'watch ended$' || fail_serve "it did not end as it should"
echo "release check: the zip's lom serve answers over 127.0.0.1, reloads after an edit, ends on Ctrl-C"

# The zip's lom-gui.exe under Wine on a virtual X display: its window "LOM" comes up, and its
# clicks on "group" and "do one" (where "Do it!" stands) build the zip's example to the bytes
# the fixtures expect; the screenshot script waits for both and fails otherwise.
mkdir "$work/gui"
(cd "$work/gui" && cmake -E tar xf "$zip")
LOM_GUI="$work/gui/lom/lom-gui.exe" LOM_EXAMPLE="$work/gui/lom/example" \
  scripts/screenshot.sh --windows "$work/gui/window.png" >/dev/null
echo "release check: the zip's lom-gui.exe opens its window and builds the example as expected"

# The MSI in a Wine prefix of its own, for a user with nothing of lom yet, on an X display so
# that its Start menu entry can open its window; then a newer MSI (the same with its last
# version part one up) over it, and its removal.
msi_v=$(msi_version "$version")
newer_v=${msi_v%.*}.$(( ${msi_v##*.} + 1 ))
make_msi "$newer_v" "$work/lom-newer.msi"
LOM_MSI=$msi LOM_MSI_VERSION=$msi_v LOM_NEWER_MSI=$work/lom-newer.msi LOM_NEWER_VERSION=$newer_v \
  LOM_GUIDE=$guide WINEPREFIX=$work/wine-msi \
  xvfb-run -a -s "-screen 0 1280x1024x24" packaging/windows/msi_test.sh
