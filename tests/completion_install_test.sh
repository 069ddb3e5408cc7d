#!/usr/bin/env bash
# completion_install_test.sh FOLDER PREFIX: with the files of FOLDER (what a
# package puts under PREFIX, /usr or /usr/local) laid over this machine's
# PREFIX, in a mount namespace of its own, bash (with bash-completion), zsh
# and fish each load kaldor's completion in a clean shell, from where each
# one looks by itself under that prefix (fish under /usr/local with
# XDG_DATA_DIRS naming it, as the manual says). Root only; ends with
# "N passed, N failed".
set -u
tree=$1 prefix=$2
unshare -m --propagation private bash -s "$tree" "$prefix" <<'INSIDE'
set -u
tree=$1 prefix=$2
passed=0 failed=0
check() {  # check WHAT EXPECTED GOT
  if [ "$2" = "$3" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1: [$3]"; fi
}
mkdir -p "$prefix"
mount -t overlay overlay -o "lowerdir=$tree:$prefix" "$prefix" || { echo "no overlay here"; exit 90; }
cd "$(mktemp -d)" && : >REC.DAT
check "bash loads it" "C U" "$(bash --norc --noprofile -c '. /usr/share/bash-completion/bash_completion
  COMP_WORDS=(kaldor REC.DAT ""); COMP_CWORD=2; _completion_loader kaldor; $(complete -p kaldor | sed -n "s/.*-F \([^ ]*\).*/\1/p") kaldor "" REC.DAT
  echo ${COMPREPLY[*]}' 2>&1)"
check "zsh finds it on its own path" "_kaldor" "$(zsh -f -c 'autoload -U compinit && compinit -u -D && print -r -- ${_comps[kaldor]}' 2>&1)"
# fish with a home of its own, so that no one's configuration counts.
fish_env=(env -u XDG_DATA_DIRS HOME="$(mktemp -d)")
[ "$prefix" = /usr ] || fish_env+=(XDG_DATA_DIRS="$prefix/share:/usr/share")
check "fish loads it" "C U" "$("${fish_env[@]}" fish -c 'complete -C "kaldor REC.DAT "' 2>&1 | cut -f1 | sort | tr '\n' ' ' | sed 's/ $//')"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
INSIDE
