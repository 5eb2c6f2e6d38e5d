#!/usr/bin/env bash
# Installs the Debian packages lom needs (when run as root and something is missing):
#   scripts/setup.sh            what building and running lom and lom-gui needs
#   scripts/setup.sh --tests    that, and what the test suite needs (test libraries, sanitizer
#                               runtime, Xvfb, Chromium, Java, an FTP server and client,
#                               an SSH server, mingw-w64 and Wine, Node.js, the Debian package
#                               tools and checkers, pandoc for the guide's conversions,
#                               hyperfine and XTest for the benchmarks)
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev fonts-dejavu-core libstb-dev libcli11-dev
          libcpp-httplib-dev libgumbo-dev libcurl4-openssl-dev libssl-dev openssh-client)
if [ "${1:-}" = --tests ]; then
  packages+=(clang clang-format libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
             libsqlite3-dev xvfb xauth imagemagick xdotool x11-utils
             chromium default-jre-headless vsftpd lftp openssh-server openssl
             g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine wixl msitools
             dpkg-dev librsvg2-bin lintian desktop-file-utils appstream mandoc man-db bash-completion
             pandoc hyperfine libxtst-dev)
  # Node.js and npm for the tests with real clients; the machine may have its own Node.js.
  command -v npm >/dev/null || packages+=(nodejs npm)
elif [ $# -gt 0 ]; then
  echo "usage: scripts/setup.sh [--tests]" >&2
  exit 2
fi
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
