#!/usr/bin/env bash
# Installs the Debian packages lom needs (when run as root and something is missing).
set -euo pipefail
packages=(g++ clang clang-format cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libclang-rt-14-dev qt6-base-dev libstb-dev libcli11-dev libsqlite3-dev
          libcpp-httplib-dev libgumbo-dev
          xvfb xauth fonts-dejavu-core imagemagick xdotool x11-utils
          chromium default-jre-headless vsftpd lftp
          g++-mingw-w64-x86-64-posix googletest wine wine64)
# Node.js and npm for the tests with real clients; the machine may have its own Node.js.
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root, or install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
