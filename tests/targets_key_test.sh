#!/usr/bin/env bash
# targets_key_test.sh: both readers of packaging/targets stop, naming the
# lines, where two lines share the key, and the CMake reader where a look-up
# finds two lines (armhf and armel are both `arm`); over the table as it is,
# both read every line. Ends with "N passed, N failed".
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
check() {  # check WHAT STATUS-WANTED COMMAND...: the command's status and, on failure, its words
  local what=$1 want=$2 out status
  shift 2
  out=$("$@" 2>&1)
  status=$?
  if { [ "$want" = fail ] && [ "$status" -ne 0 ]; } || { [ "$want" = pass ] && [ "$status" -eq 0 ]; }; then
    passed=$((passed + 1))
    printf '%s' "$out" >"$scratch/said"
  else
    failed=$((failed + 1))
    printf 'FAILED: %s (status %s)\n%s\n' "$what" "$status" "$out"
    : >"$scratch/said"
  fi
}
says() {  # says WHAT TEXT: the last check's words hold TEXT
  if grep -qF -- "$2" "$scratch/said"; then passed=$((passed + 1)); else
    failed=$((failed + 1)); printf 'FAILED: %s: no "%s" in:\n%s\n' "$1" "$2" "$(cat "$scratch/said")"
  fi
}
lookup() {  # lookup TABLE KIND COLUMN VALUE: kaldor_target, printing the line's deb
  cat >"$scratch/lookup.cmake" <<CMAKE
cmake_minimum_required(VERSION 3.25)
include($top/cmake/targets.cmake)
kaldor_target($2 $3 "$4" found)
message(STATUS "deb=\${found_deb}")
CMAKE
  cmake -DKALDOR_TARGETS_TABLE="$1" -P "$scratch/lookup.cmake"
}
shell_read() { KALDOR_TARGETS_TABLE=$1 bash -c ". '$top/packaging/targets.sh' && for_each_target all true"; }

table=$top/packaging/targets
check "the table: the shell reads it" pass shell_read "$table"
check "the table: armel by its Debian architecture" pass lookup "$table" linux deb armel
says "armel's line" "deb=armel"
check "the table: a processor two lines share" fail lookup "$table" linux processor arm
says "the lines named" "two linux lines have the processor arm"

# A second line of the key armhf, as an armel line copied from it would be.
twice=$scratch/targets
cat "$table" >"$twice"
grep '^armhf ' "$table" | sed 's/ armhf / armel /' >>"$twice"
check "a duplicate key: configure" fail lookup "$twice" linux deb amd64
says "configure names the key" "two lines share the release armhf"
check "a duplicate key: the scripts" fail shell_read "$twice"
says "the scripts name the key" "two lines share the release armhf"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
