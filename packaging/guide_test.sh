#!/usr/bin/env bash
# The committed manual page lom-site(5) is what docs/make.sh makes of docs/guide.md now, both
# manual pages are clean under mandoc -Tlint, and the HTML guide is made:
#   packaging/guide_test.sh SOURCE_DIR MANPAGE
set -euo pipefail
src=$1 page=$2
for tool in pandoc mandoc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/lom-guide.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
"$src/docs/make.sh" man "$work/lom-site.5"
if ! diff -u "$page" "$work/lom-site.5" >"$work/diff"; then
  echo "FAIL: $page is not the conversion of docs/guide.md; run docs/make.sh man $page" >&2
  head -40 "$work/diff" >&2
  failures=$((failures + 1))
fi
for man in "$page" "$src/packaging/lom.1"; do
  # Cross references to pages not installed on this machine are no fault of the page.
  lint=$(mandoc -Tlint "$man" 2>&1 | grep -v 'referenced manual not found' || true)
  [ -z "$lint" ] || { echo "FAIL: mandoc -Tlint $man:" >&2; echo "$lint" >&2; failures=$((failures + 1)); }
done
"$src/docs/make.sh" html "$work/guide.html"
grep -q '<title>lom: the site guide</title>' "$work/guide.html" ||
  { echo "FAIL: docs/make.sh html wrote no guide" >&2; failures=$((failures + 1)); }
grep -q 'id="the-macro-language"' "$work/guide.html" ||
  { echo "FAIL: the HTML guide has no section on the macro language" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ] || exit 1
echo "lom-site.5 is the guide's conversion, both manual pages are clean, and the HTML guide is made"
