#!/usr/bin/env bash
# Takes a screenshot of the desktop program under Xvfb after a finished build of the example:
#   scripts/screenshot.sh [OUT.png]              lom-gui (OUT defaults to qt/screenshot.png)
#   scripts/screenshot.sh --windows [OUT.png]    lom-gui.exe under Wine (OUT defaults to
#                                                win/screenshot.png)
# The example is a group: a first run clicks "group" and waits until the batch has written the
# member's files, a second run clicks "do one" (where "Do it!" stands) and waits until the whole
# example equals examples/expected; the picture is taken once the window holds still. It fails
# when the window does not come up or the build does not end with the expected bytes, so the
# release check of scripts/windows.sh uses it too. LOM_GUI names another program (default
# build/qt/lom-gui, build-windows/win/lom-gui.exe), LOM_EXAMPLE another copy of the example.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=
if [ "${1:-}" = --windows ]; then
  windows=1
  shift
fi
if [ -n "$windows" ]; then
  out=${1:-win/screenshot.png}
  gui=${LOM_GUI:-build-windows/win/lom-gui.exe}
  tools=(xvfb-run import convert xdotool xwininfo wine cmp)
else
  out=${1:-qt/screenshot.png}
  gui=${LOM_GUI:-build/qt/lom-gui}
  tools=(xvfb-run import convert xdotool xwininfo cmp)
fi
[ -f "$gui" ] || { echo "build the desktop program first ($gui is missing)" >&2; exit 1; }
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done
gui=$(cd "$(dirname "$gui")" && pwd)/$(basename "$gui")
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

work=$(mktemp -d "${TMPDIR:-/tmp}/lom.XXXXXX")
# The picture shows the site directory, so it lies on a path that reads the same every time:
# a home directory's folder named like the example site.
home=${TMPDIR:-/tmp}/lom-home
if [ -e "$home" ]; then
  [ -O "$home" ] || { echo "$home belongs to another user" >&2; exit 1; }
  rm -rf "$home"
fi
trap 'rm -rf "$work" "$home"' EXIT
site=$home/webmaster/maple-street
mkdir -p "$site" "$work/runtime" && chmod 700 "$work/runtime"
cp -r "${LOM_EXAMPLE:-examples/demo}/." "$site/"
cp -r examples/config "$work/config"

if [ -n "$windows" ]; then
  # A Wine prefix of its own, whose windows Wine frames itself (there is no window manager).
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  wine cmd /c exit >/dev/null 2>&1 || true
  # Wine's own fonts (fonts-wine), which it does not find by itself: without them the title
  # bar's buttons show as "0 1 r" and every text falls back to another face.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1
  # Its server, started without a display, must be gone before the program starts on one.
  wineserver -w
  wine_path() { echo "Z:$1" | tr / '\\'; }
  site_arg=$(wine_path "$site")
  config_arg=$(wine_path "$work/config")
else
  site_arg=$site
  config_arg=$work/config
fi

# The expected files of the member (garden) and of the whole example.
member_files=$(cd examples/expected && find garden www/garden -type f | sort)
all_files=$(cd examples/expected && find . -type f | sed 's|^\./||' | sort)

# VISUAL names a program that exists, so that the start-up's editor check stays quiet (on
# Windows the editor is notepad, which Wine has).
visual=true
[ -z "$windows" ] || visual=
VISUAL=$visual XDG_RUNTIME_DIR="$work/runtime" LOM_HOME="$config_arg" GUI="$gui" SITE="$site" \
SITE_ARG="$site_arg" OUT="$out" WINDOWS="$windows" SOURCE_DATE_EPOCH=1078491600 \
MEMBER_FILES="$member_files" ALL_FILES="$all_files" EXPECTED="$PWD/examples/expected" \
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  # The window "LOM" once it is on the screen (20 s at most).
  find_window() {
    local w
    for _ in $(seq 200); do
      for w in $(xdotool search --name "^LOM\$" 2>/dev/null); do
        if xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable"; then
          echo "$w"
          return 0
        fi
      done
      sleep 0.1
    done
    echo "the window LOM did not come up" >&2
    return 1
  }
  # Until every listed file has its expected bytes (120 s at most).
  wait_built() {
    local f
    for _ in $(seq 600); do
      local ok=1
      for f in $1; do
        cmp -s "$EXPECTED/$f" "$SITE/$f" || { ok=; break; }
      done
      [ -n "$ok" ] && return 0
      sleep 0.2
    done
    echo "the build did not end with the expected bytes: $f differs" >&2
    return 1
  }
  start() {
    if [ -n "$WINDOWS" ]; then wine "$GUI" "$SITE_ARG" & else "$GUI" "$SITE_ARG" & fi
    pid=$!
    win=$(find_window) || { kill $pid; exit 1; }
  }
  stop() {
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    if [ -n "$WINDOWS" ]; then wineserver -w 2>/dev/null || true; fi
  }
  # Client places of "group" and "do one", below the menu bar (and Wine'"'"'s own frame).
  if [ -n "$WINDOWS" ]; then top=62; else top=40; fi
  start
  xdotool mousemove --window "$win" 85 $top click 1
  wait_built "$MEMBER_FILES" || { stop; exit 1; }
  stop
  start
  xdotool mousemove --window "$win" 30 $top click 1
  wait_built "$ALL_FILES" || { stop; exit 1; }
  # The status line is drawn right after the last file: the picture once two agree.
  xdotool mousemove 1000 1000
  import -window "$win" "$OUT.a.ppm"
  for _ in $(seq 50); do
    sleep 0.2
    import -window "$win" "$OUT.b.ppm"
    cmp -s "$OUT.a.ppm" "$OUT.b.ppm" && break
    mv "$OUT.b.ppm" "$OUT.a.ppm"
  done
  convert "$OUT.a.ppm" -strip "$OUT"
  rm -f "$OUT.a.ppm" "$OUT.b.ppm"
  stop
'
echo "$out"
