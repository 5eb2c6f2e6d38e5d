#!/usr/bin/env bash
# The manual page and the bash completion name every command, option and converter mode that
# "lom --help" and "lom CMD --help" name, and no other:
#   packaging/docs_test.sh LOM MANPAGE COMPLETION
set -euo pipefail
lom=$(realpath "$1") manpage=$(realpath "$2") completion=$(realpath "$3")
bash_completion=${LOM_BASH_COMPLETION:-/usr/share/bash-completion/bash_completion}
for tool in mandoc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh --tests" >&2; exit 1; }
done
[ -r "$bash_completion" ] || { echo "bash-completion is missing: run scripts/setup.sh --tests" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The first words of the lines of one section ("Options:") of a help text.
section_words() {
  awk -v want="$1" '
    /^[A-Za-z][A-Za-z ]*:$/ { inside = ($0 == want); next }
    /^$/ { inside = 0 }
    inside && /^  [^ ]/ { print $1 }'
}
long_options() { tr ',' '\n' | grep -E '^--' | sort -u; }
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u; }
same() { # what, expected, got
  [ "$2" = "$3" ] || fail "$1: expected [$(echo $2)], got [$(echo $3)]"
}

top_help=$("$lom" --help)
commands=$(section_words "Subcommands:" <<<"$top_help" | sort -u)
[ -n "$commands" ] || { echo "no commands in lom --help" >&2; exit 1; }
top_options=$(section_words "Options:" <<<"$top_help" | long_options)

declare -A options positionals
for c in $commands; do
  help=$("$lom" "$c" --help)
  options[$c]=$(section_words "Options:" <<<"$help" | long_options)
  positionals[$c]=$(section_words "Positionals:" <<<"$help" | tr '\n' ' ')
done
modes=$("$lom" convert --help | grep -o 'MODE TEXT:{[^}]*}' | sed 's/.*{//; s/}//' | tr ',' '\n' |
  sort -u)
[ -n "$modes" ] || fail "no converter modes in lom convert --help"

# Completion: what bash-completion offers for a command line whose last word is being typed.
complete_words() {
  bash -c '
    source "$1"; source "$2"; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    _lom lom "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$completion" "$@" | sed '/^$/d' |
    sort -u
}
same "completion of lom" "$commands" "$(complete_words lom '')"
same "completion of lom -" "$top_options" "$(complete_words lom -)"
same "completion of lom convert" "$modes" "$(complete_words lom convert '')"
work=$(mktemp -d "${TMPDIR:-/tmp}/lom-docs.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/site" && touch "$work/sitefile"
for c in $commands; do
  same "completion of lom $c -" "${options[$c]}" "$(complete_words lom "$c" -)"
  # A DIR argument completes to directories only.
  words=() i=0
  for p in ${positionals[$c]}; do
    if [ "$p" = DIR ]; then
      got=$(cd "$work" && complete_words lom "$c" "${words[@]}" si)
      same "completion of lom $c ${words[*]}${words:+ }si (DIR)" site "$got"
    fi
    words+=(x) i=$((i + 1))
  done
done

# The manual page, rendered without wrapping or highlighting.
page=$(mandoc -Tutf8 -Owidth=1000 "$manpage" | sed $'s/.\b//g')
in_section() { awk -v want="$1" '/^[A-Z]/ { inside = ($0 == want); next } inside' <<<"$page"; }
synopsis=$(in_section SYNOPSIS)
described=$(in_section COMMANDS)
for o in $top_options; do
  grep -qE -- "(^|[^-a-z])$o([^-a-z]|$)" <<<"$synopsis" || fail "SYNOPSIS does not name lom $o"
done
word_in() { grep -qE -- "(^|[^-a-z])$1([^-a-z]|$)"; }
for c in $commands; do
  line=$(grep -E "^ +lom ([a-z| ]+ )?$c( |$)" <<<"$synopsis" || true)
  [ -n "$line" ] || { fail "SYNOPSIS has no line for lom $c"; continue; }
  [ "$(grep -c '' <<<"$line")" = 1 ] || fail "SYNOPSIS has several lines for lom $c"
  for o in ${options[$c]}; do
    [ "$o" = --help ] && continue
    word_in "$o" <<<"$line" || fail "SYNOPSIS of lom $c does not name $o"
  done
  for o in $(grep -oE -- '--[a-z][-a-z]*' <<<"$line" | sort -u); do
    grep -qx -- "$o" <<<"${options[$c]}" || fail "SYNOPSIS of lom $c names $o, which lom $c --help does not"
  done
  # The command's own item in COMMANDS, up to the next command's.
  item=$(awk -v c="$c" '
    /^     lom [a-z]/ { inside = ($2 == c) }
    inside' <<<"$described")
  [ -n "$item" ] || { fail "COMMANDS has no item for lom $c"; continue; }
  for o in ${options[$c]}; do
    [ "$o" = --help ] && continue
    word_in "$o" <<<"$item" || fail "COMMANDS does not describe $o of lom $c"
  done
done
convert_item=$(awk '/^     lom [a-z]/ { inside = ($2 == "convert") } inside' <<<"$described")
for m in $modes; do
  grep -qE "^ +$m( |$)" <<<"$convert_item" || fail "COMMANDS does not describe convert mode $m"
done

[ "$failures" = 0 ] || { echo "$failures mismatches between lom --help and $manpage or $completion" >&2; exit 1; }
echo "the manual page and the completion name all $(echo $commands | wc -w) commands, their options and the $(echo $modes | wc -w) converter modes"
