# Sourced by the scripts: for_each_target KIND COMMAND [ARG ...] runs COMMAND
# once for each line of packaging/targets whose kind is KIND ("all": every
# line), in order, with each of the line's columns in a shell variable of the
# name that the table's header line gives it (release, kind, deb, ...). It
# stops at the first COMMAND that fails, and fails with it; before any, it
# fails, naming the lines, where two lines share the key (the first column).
# KALDOR_TARGETS_TABLE names another table (the tests' own).
for_each_target() {
  local want=$1 header=() fields=() lines=() line i
  local -A seen=()
  shift
  mapfile -t lines < <(grep -v '^#' "${KALDOR_TARGETS_TABLE:-$(dirname "${BASH_SOURCE[0]}")/targets}")
  read -r -a header <<<"${lines[0]}"
  for line in "${lines[@]:1}"; do
    read -r -a fields <<<"$line"
    [ ${#fields[@]} -eq ${#header[@]} ] || {
      echo "packaging/targets: a line of ${#fields[@]} columns under a header of ${#header[@]}: ${fields[*]}" >&2
      return 1
    }
    if [ -n "${seen[${fields[0]}]:-}" ]; then
      printf 'packaging/targets: two lines share the %s %s:\n%s\n%s\n' "${header[0]}" "${fields[0]}" \
        "${seen[${fields[0]}]}" "$line" >&2
      return 1
    fi
    seen[${fields[0]}]=$line
  done
  for line in "${lines[@]:1}"; do
    read -r -a fields <<<"$line"
    for i in "${!header[@]}"; do printf -v "${header[$i]}" '%s' "${fields[$i]}"; done
    [ "$want" = all ] || [ "$kind" = "$want" ] || continue
    "$@" || return
  done
}
