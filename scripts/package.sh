#!/usr/bin/env bash
# Makes the Debian package build/lom_VERSION_ARCH.deb: a Release build of its own in
# build-package/ (build/ stays the test build), installed with "cmake --install" into a
# staging tree under /usr, with the copyright file, a changelog, compressed manual pages and
# the dependencies that dpkg-shlibdeps finds in the binaries.
#   DEBFULLNAME, DEBEMAIL    the maintainer, when not the one of packaging/control
#   SOURCE_DATE_EPOCH        the changelog's date and the files' time (default: the last commit)
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-buildflags dpkg-shlibdeps dpkg-gencontrol dpkg-deb rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done
jobs=${LOM_JOBS:-$(nproc)}
dir=build-package
# dpkg-shlibdeps and dpkg-gencontrol work in a source package's debian/ folder, whose lom/ is the
# package's tree.
debian=$PWD/$dir/deb
stage=$debian/debian/lom

# Debian's own flags for a package: hardening (stack protector, fortify, relro, bind now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLOM_BUILD_TESTS=OFF -DLOM_BUILD_BENCH=OFF -DLOM_WERROR="${LOM_WERROR:-OFF}" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$dir" -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "no project version in $dir/CMakeCache.txt" >&2; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

rm -rf "$debian"
DESTDIR=$stage cmake --install "$dir" --prefix /usr >/dev/null
[ -x "$stage/usr/bin/lom" ] || { echo "cmake --install put no usr/bin/lom into $stage" >&2; exit 1; }
find "$stage/usr/share/man" -type f -name '*.[1-9]' -exec gzip -9n {} +
doc=$stage/usr/share/doc/lom
mkdir -p "$doc"
cp packaging/copyright "$doc/copyright"

mkdir -p "$debian/debian"
cp packaging/control "$debian/debian/control"
maintainer=$(sed -n 's/^Maintainer: //p' packaging/control)
if [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
  maintainer="$DEBFULLNAME <$DEBEMAIL>"
fi
commit=$(git rev-parse --short HEAD 2>/dev/null || true)
{
  echo "lom ($version) unstable; urgency=medium"
  echo
  echo "  * lom $version${commit:+, built from commit $commit}."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} >"$debian/debian/changelog"
gzip -9nc "$debian/debian/changelog" >"$doc/changelog.gz"

# Every ELF file of the tree, helper programs included: stripped as dh_strip does, and its
# libraries found.
mkdir -p "$stage/DEBIAN"
(
  cd "$debian"
  elves=()
  while IFS= read -r -d "" f; do
    cmp -s -n 4 "$f" <(printf "\177ELF") || continue
    strip --remove-section=.comment --remove-section=.note "$f"
    elves+=(-e"$f")
  done < <(find debian/lom -type f -print0 | sort -z)
  dpkg-shlibdeps -Tdebian/substvars "${elves[@]}"
)

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod go-w {} +
(cd "$debian" && dpkg-gencontrol -plom -cdebian/control -ldebian/changelog -Tdebian/substvars \
  -fdebian/files -P"$stage" -DArchitecture="$arch" -DMaintainer="$maintainer")
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p build
rm -f build/lom_*.deb
deb=build/lom_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
