#!/usr/bin/env bash
# The MSI under Wine, as a user with nothing of lom yet installs it (run by scripts/windows.sh
# on an X display, in a fresh WINEPREFIX): installed without administrator rights, its files,
# Start menu entries, PATH value and entry in the installed programs are there, lom.exe runs
# from a new command prompt's PATH, the Start menu's "LOM" opens the window "LOM" on the copy
# of the example that the first start put in place and its "do one" builds it without a
# message box; a newer MSI replaces it in place, and its removal leaves nothing of its own.
# Environment: LOM_MSI, LOM_MSI_VERSION, LOM_NEWER_MSI, LOM_NEWER_VERSION, LOM_GUIDE (yes/no),
# WINEPREFIX (a folder that does not exist yet).
set -euo pipefail
cd "$(dirname "$0")/../.."
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# Wine links the user's Documents to the home's: a home of its own, so that nothing of the
# test lands in the real one.
HOME=$(mktemp -d)
export HOME
trap 'wineserver -k 2>/dev/null || true; rm -rf "$HOME"' EXIT
fail() {
  echo "msi check: $*" >&2
  exit 1
}
# msiexec with a log of its own, shown when it fails.
msiexec() {
  local log=$HOME/msiexec.log status=0
  wine msiexec "$@" /qn /l*v "$(winepath -w "$log")" || status=$?
  wineserver -w
  if [ "$status" -ne 0 ]; then
    tr -d '\r' < "$log" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tail -40 >&2 || tail -40 "$log" >&2
    fail "msiexec $1 exited $status"
  fi
}

wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1
wineserver -w

win() { wine cmd /c "$@" 2>/dev/null | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null; }
reg_value() {
  # The data of value $2 of key $1, or nothing.
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//Ip" || true
}
local_appdata=$(win echo '%LOCALAPPDATA%')
appdata=$(win echo '%APPDATA%')
install_win="$local_appdata\\Programs\\lom"
inst=$(unix "$install_win")
menu=$(unix "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\lom")
config=$(unix "$appdata\\lom")
documents=$(unix "$(win echo '%USERPROFILE%')\\Documents")
copy_win="$(win echo '%USERPROFILE%')\\Documents\\lom\\example"
copy=$documents/lom/example
# Windows keeps a per-user package's entry in the installed programs below HKCU, Wine below
# HKLM.
uninstall_keys=('HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
                'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
                'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall')

# The uninstall entries named "lom", one key a line.
arp_entry() {
  local root key
  for root in "${uninstall_keys[@]}"; do
    wine reg query "$root" 2>/dev/null | tr -d '\r' | grep -i '\\Uninstall\\' |
      while read -r key; do
        if [ "$(reg_value "$key" DisplayName)" = lom ]; then echo "$key"; fi
      done || true
  done
}

msiexec /i "$(winepath -w "$LOM_MSI")"

files=(lom.exe lom-gui.exe lom-serve.exe lom-check.exe lom-publish.exe lom-firststart.exe readme.txt
       example/_html.txt example/garden/_html.txt example/images/zbar.gif
       example-config/settings.ini)
[ "${LOM_GUIDE:-no}" = yes ] && files+=(guide.html)
for f in "${files[@]}"; do [ -f "$inst/$f" ] || fail "$install_win\\$f is missing"; done
cmp -s "$inst/example/_html.txt" examples/demo/_html.txt || fail "the example differs"
[ -f "$menu/LOM.lnk" ] || fail "the Start menu entry LOM is missing"
if [ "${LOM_GUIDE:-no}" = yes ]; then
  [ -f "$menu/LOM guide.lnk" ] || fail "the Start menu entry LOM guide is missing"
fi
path=$(reg_value 'HKCU\Environment' PATH)
case ";$path;" in
  *";$install_win\\;"* | *";$install_win;"*) ;;
  *) fail "the user's PATH ($path) does not name $install_win" ;;
esac
entry=$(arp_entry)
[ "$(wc -w <<<"$entry")" -eq 1 ] || fail "no one uninstall entry named lom: $entry"
[ "$(reg_value "$entry" DisplayVersion)" = "$LOM_MSI_VERSION" ] || fail "DisplayVersion"
[ "$(reg_value "$entry" Publisher)" = "The lom developers" ] || fail "Publisher"
[ "$(reg_value "$entry" Size)" -gt 1000 ] || fail "no size: $(reg_value "$entry" Size)"
code=${entry##*\\}
icon=$(wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null |
       tr -d '\r' | sed -n 's/^ *ProductIcon *REG_SZ *//p' | grep -F "$code" || true)
[ -z "$icon" ] && icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null |
       tr -d '\r' | sed -n 's/^ *ProductIcon *REG_SZ *//p' | grep -F "$code" || true)
[ -n "$icon" ] && [ -f "$(unix "$icon")" ] || fail "no icon for the entry"
echo "msi check: files, Start menu entries, PATH and the uninstall entry are in place"

# A new command prompt has lom on its PATH.
version=$(cd / && win lom --version)
[ "$version" = "lom $(sed -n 's/^project(lom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "lom --version from PATH said: $version"

# The first start: the example's settings, a start directory naming the user's copy.
cmp -s "$config/settings.ini" examples/config/settings.ini || fail "settings.ini not in place"
[ "$(tr -d '\r' < "$config/lom.ini")" = "$copy_win\\" ] || fail "lom.ini: $(cat "$config/lom.ini")"
cmp -s "$copy/_html.txt" examples/demo/_html.txt || fail "no copy of the example in Documents"

# The Start menu's entry opens the window on that copy; "do one" builds it without a box.
wine start /unix "$menu/LOM.lnk" >/dev/null 2>&1 &
win_id=
for _ in $(seq 300); do
  for w in $(xdotool search --name '^LOM$' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && win_id=$w
  done
  [ -n "$win_id" ] && break
  sleep 0.1
done
[ -n "$win_id" ] || fail "the window LOM did not come up from the Start menu"
# "do one" stands where "Do it!" does, below the menu bar and Wine's frame.
xdotool mousemove --window "$win_id" 30 62 click 1
# The pages carry today's date here (no SOURCE_DATE_EPOCH, as for a user): every page of the
# site is written, whatever its bytes.
pages=$(cd examples/expected && find www -maxdepth 1 -type f | sort)
built=
for _ in $(seq 600); do
  built=1
  for f in $pages _sitemap.txt _toc.txt; do [ -f "$copy/$f" ] || { built=; break; }; done
  [ -n "$built" ] && break
  sleep 0.2
done
[ -n "$built" ] || fail "do one did not build the example ($f is missing)"
sleep 1
# A message box is a window titled "lom" (xdotool's names match without case).
boxes=
for w in $(xdotool search --onlyvisible --name '^lom$' 2>/dev/null); do
  [ "$(xdotool getwindowname "$w")" = lom ] && boxes+=" $w"
done
[ -z "$boxes" ] || fail "do one showed a message box"
wine taskkill /f /im lom-gui.exe >/dev/null 2>&1 || true
wineserver -w
echo "msi check: the Start menu's LOM opens the example and do one builds it without a box"

# A newer package replaces this one: one entry, the newer version, the files in place.
msiexec /i "$(winepath -w "$LOM_NEWER_MSI")"
entry=$(arp_entry)
[ "$(wc -w <<<"$entry")" -eq 1 ] || fail "after the upgrade, no one uninstall entry: $entry"
[ "$(reg_value "$entry" DisplayVersion)" = "$LOM_NEWER_VERSION" ] || fail "the upgrade's version"
for f in "${files[@]}"; do [ -f "$inst/$f" ] || fail "after the upgrade $f is missing"; done
echo "msi check: a newer MSI upgrades in place"

msiexec /x "$(winepath -w "$LOM_NEWER_MSI")"
[ ! -e "$inst" ] || fail "left behind: $(cd "$inst" && find . | head)"
[ ! -e "$menu" ] || fail "the Start menu folder is left behind"
path=$(reg_value 'HKCU\Environment' PATH)
case "$path" in *"$install_win"*) fail "the PATH still names $install_win: $path" ;; esac
wine reg query 'HKCU\Software\lom' >/dev/null 2>&1 && fail "HKCU\\Software\\lom is left behind"
[ -z "$(arp_entry)" ] || fail "the uninstall entry is left behind"
# What the first start put in place is the user's, and stays.
[ -f "$config/lom.ini" ] && [ -f "$copy/_html.txt" ] || fail "the user's settings or site went"
echo "msi check: msiexec /x leaves nothing of its own, and the user's settings and site"
