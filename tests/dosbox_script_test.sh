#!/usr/bin/env bash
# dosbox_script_test.sh SCRIPT KALDOR.EXE: the DOS guide's way of trying
# KALDOR.EXE from a Linux shell, examples/dosbox.sh, brings back what KALDOR
# printed and its status. Ends with "N passed, N failed".
set -u
script=$1 exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
passed=0 failed=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}
out=$(timeout 120 bash "$script" "$exe" REC.DAT C 1 smith 3 4/7/91)
status=$?
check "a new record: status 0" [ "$status" = 0 ]
check "a new record: nothing printed" [ -z "$out" ]
check "a new record: SMITH in field 1" [ "$(head -c 5 REC.DAT 2>/dev/null)" = SMITH ]
check "a new record: 312 bytes" [ "$(stat -c %s REC.DAT 2>/dev/null)" = 312 ]
out=$(timeout 120 bash "$script" "$exe" NOPE.DAT U 1 x)
status=$?
check "a missing file: status 3" [ "$status" = 3 ]
check "a missing file: its message" [ "$out" = $'\r\nFile NOPE.DAT does not exist.' ]
out=$(timeout 120 bash "$script" "$exe" REC.DAT U 1 'a b' 2>&1)
status=$?
check "a value with a blank is refused by the script" [ "$status" = 2 ]
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
