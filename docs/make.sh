#!/usr/bin/env bash
# Writes the guide, docs/guide.md, in another form:
#   docs/make.sh html OUT.html   a page of its own, for a browser (the Windows package ships it)
#   docs/make.sh man OUT.5       the manual page lom-site(5)
# pandoc does the conversion (scripts/setup.sh --tests installs it).
set -euo pipefail
usage() { echo "usage: docs/make.sh html|man OUT" >&2; exit 2; }
[ $# = 2 ] || usage
form=$1 out=$2
guide=$(dirname "$0")/guide.md
command -v pandoc >/dev/null || { echo "pandoc is missing: run scripts/setup.sh --tests" >&2; exit 1; }
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
case $form in
  html)
    # One file that needs nothing else: its style is inside it.
    pandoc --from markdown --to html5 --standalone --toc --toc-depth=2 \
      --metadata title="lom: the site guide" --metadata pagetitle="lom: the site guide" \
      --metadata lang=en --output "$tmp" "$guide"
    ;;
  man)
    # Code is set in bold, as manual pages set what is typed: the constant-width font that
    # pandoc asks for is one that mandoc and lintian do not know.
    # A heading starts a paragraph of its own, so the paragraph macro pandoc puts after one
    # is left out (mandoc -Tlint asks for that).
    pandoc --from markdown --to man --standalone "$guide" |
      sed 's/\\f\[V\]/\\f[B]/g; s/\\f\[C\]/\\f[R]/g' |
      awk 'prev ~ /^\.S[HS]( |$)/ && $0 == ".PP" { next } { print; prev = $0 }' >"$tmp"
    ;;
  *) usage ;;
esac
mv "$tmp" "$out"
trap - EXIT
