#!/usr/bin/env bash
# completion_test.sh SHELL KALDOR COMPLETIONS: runs the completion of SHELL
# (bash, zsh or fish) from the folder COMPLETIONS on a table of command
# lines, in a folder that holds REC.DAT and RECB.DAT, and compares what it
# offers with what each line must offer. The words of the field numbers come
# from the field table as kaldor --help shows it. Status 77 (skipped) where
# the shell is missing.
set -u
shell=$1 kaldor=$2 completions=$3
command -v "$shell" >/dev/null || { echo "no $shell: skipped"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" && : >REC.DAT && : >RECB.DAT

# Each field's word: its width, but for the date and the marker; in zsh
# with its offset too, so that each is the field's own.
words=()
while read -r field offset width; do
  case $field in
    3) words[field]="date MM-DD-YY" ;;
    16) words[field]="always F" ;;
    *) words[field]="width $width" ;;
  esac
  [ "$shell" != zsh ] || words[field]="${words[field]}, offset $offset"
done < <("$kaldor" --help | awk '/^field offset width/ { on = 1; next } on && NF != 12 { exit }
  on { for (i = 1; i + 2 <= NF; i += 3) print $i, $(i + 1), $(i + 2) }')
[ "${#words[@]}" = 16 ] || { echo "no field table in kaldor --help"; exit 1; }

# What a line offers, one offer a line: bash the words, fish each word and
# its description after a tab, zsh (with its completion's helpers stood in
# for, since they need a terminal) each word and its description after a colon.
offers() {
  case $shell in
    bash)
      bash -c 'source "$1/kaldor.bash"; read -ra COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kaldor; printf "%s\n" "${COMPREPLY[@]}"' bash "$completions" "$1" |
        sed '/^$/d' | sort ;;
    fish) fish -c "source '$completions/kaldor.fish'; complete -C '$1'" | sort ;;
    zsh)
      zsh -f -c '_describe() { [[ $1 == -t ]] && shift 2; shift; print -rl -- ${(M)${(P)1}:#${PREFIX}*} }
        _files() { print -r -- "(file names)" }
        _message() { print -r -- "(a value)" }
        compadd() { [[ $1 == -- ]] && shift; print -rl -- ${(M)@:#${PREFIX}*} }
        words=(${(z)2}); [[ $2 == *" " ]] && words+=("")
        CURRENT=$#words; PREFIX=${words[-1]}; source "$1/_kaldor"' zsh "$completions" "$1" | sort ;;
  esac
}

# The offers a line must give, in this shell's form.
fields() {
  local sep=$1 i
  for i in $(seq 16); do
    case $shell in bash) echo "$i" ;; *) echo "$i$sep${words[i]}" ;; esac
  done | sort
}
modes() {
  case $shell in
    bash) printf 'C\nU\n' ;;
    *) printf 'C%sa new record, blank but for the named fields\nU%schange the named fields in place\n' "$1" "$1" ;;
  esac
}
case $shell in fish) sep=$'\t' ;; *) sep=: ;; esac
files=$(case $shell in zsh) echo "(file names)" ;; *) printf 'REC.DAT\nRECB.DAT\n' ;; esac)
options=$(case $shell in fish) printf -- '--help\tshow the summary\n--version\tshow the version\n' ;;
  *) printf -- '--help\n--version\n' ;; esac)
value=$(case $shell in zsh) echo "(a value)" ;; esac)

failed=0 ran=0
check() {  # check LINE EXPECTED
  local got
  got=$(offers "$1")
  ran=$((ran + 1))
  if [ "$got" != "$2" ]; then
    printf 'FAILED: %s\n[%s]\noffered:\n%s\nexpected:\n%s\n' "$shell" "$1" "$got" "$2"
    failed=$((failed + 1))
  fi
}
check "kaldor RE" "$files"
check "kaldor --" "$options"
check "kaldor REC.DAT " "$(modes "$sep")"
check "kaldor REC.DAT U " "$(fields "$sep")"
check "kaldor REC.DAT U 1 " "$value"
check "kaldor REC.DAT U 1 smith " "$(fields "$sep")"
check "kaldor REC.DAT C 1 smith 3 4/7/91 1" "$(fields "$sep" | grep "^1")"
echo "$shell: $((ran - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
