#!/usr/bin/env bash
# Unpacks the sources of Debian's curl package into DIR/curl (default build-windows/sources),
# for the Windows build's libcurl (FTP and FTPS, TLS through Schannel): Debian builds libcurl
# for Linux only. Fetched once, as root, through a deb-src entry for the machine's own
# mirror that is removed again afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows/sources}
[ -f "$dir/curl/include/curl/curl.h" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "the sources of curl are missing in $dir: run this as root once, or unpack Debian's" \
       "curl source package there" >&2
  exit 1
fi
list=/etc/apt/sources.list.d/lom-deb-src-curl.sources
trap 'rm -f "$list" "${list%.sources}.list"' EXIT
# The deb stanzas of the machine's own mirror, as deb-src.
for f in /etc/apt/sources.list.d/*.sources; do
  case $f in */lom-deb-src*) continue ;; esac
  sed 's/^Types:.*/Types: deb-src/' "$f"
  echo
done > "$list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "${list%.sources}.list"
fi
apt-get update -qq
mkdir -p "$dir/download"
(cd "$dir/download" && apt-get source --download-only -qq curl)
rm -f "$list" "${list%.sources}.list"
apt-get update -qq || true
rm -rf "$dir/curl"
dpkg-source -x "$dir"/download/curl_*.dsc "$dir/curl" >/dev/null
