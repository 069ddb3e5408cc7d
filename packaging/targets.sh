# Sourced by the scripts: for_each_target KIND COMMAND [ARG ...] runs COMMAND
# once for each line of packaging/targets whose kind is KIND ("all": every
# line), in order, with each of the line's columns in a shell variable of the
# name that the table's header line gives it (kind, deb, release, ...). It
# stops at the first COMMAND that fails, and fails with it.
for_each_target() {
  local want=$1 header=() fields=() i
  shift
  while read -r -a fields; do
    if [ ${#header[@]} -eq 0 ]; then
      header=("${fields[@]}")
      continue
    fi
    [ ${#fields[@]} -eq ${#header[@]} ] || {
      echo "packaging/targets: a line of ${#fields[@]} columns under a header of ${#header[@]}: ${fields[*]}" >&2
      return 1
    }
    for i in "${!header[@]}"; do printf -v "${header[$i]}" '%s' "${fields[$i]}"; done
    [ "$want" = all ] || [ "$kind" = "$want" ] || continue
    "$@" || return
  done < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/targets")
}
