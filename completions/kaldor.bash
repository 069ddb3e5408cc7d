# bash completion for kaldor: the record file's name first, then C or U,
# then a field number, 1 to 16, after the mode and after each value.
_kaldor() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    compopt -o filenames 2>/dev/null
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
  elif ((COMP_CWORD == 2)); then
    mapfile -t COMPREPLY < <(compgen -W 'C U' -- "$cur")
  elif ((COMP_CWORD % 2 == 1)); then
    mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16' -- "$cur")
  fi
}
complete -F _kaldor kaldor
