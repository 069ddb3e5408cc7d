#!/usr/bin/env bash
# Checks of the Windows build that need the host: the libraries and functions
# kaldor.exe imports, the protections and the time in its header, and a
# read-only file, which a test running as root under wine cannot make by its
# attributes alone. Exit 77 means skipped.
# Usage: windows_host_test.sh KALDOR_EXE EMULATOR OBJDUMP IMPORTS_LIST
set -uo pipefail
exe=$1 emulator=$2 objdump=$3 allowed=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A DLL that is not on every Windows makes the program fail before main.
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$dlls" = "kernel32.dll msvcrt.dll " ] || fail "kaldor.exe needs: $dlls"
# A function that an older Windows lacks makes it refuse to start the program.
imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { dll = tolower($3) }
  /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll, $3 }' | LC_ALL=C sort)
[ -n "$imports" ] || fail "no imported function found in kaldor.exe"
unlisted=$(LC_ALL=C comm -23 <(echo "$imports") <(grep -v '^#' "$allowed"))
[ -z "$unlisted" ] || fail "kaldor.exe imports functions not in $allowed: $unlisted"

# Loaded at a random address, anywhere in the 64-bit space for a 64-bit
# program, with no code run from data; no link time in the header, so every
# build is the same file. A 32-bit program has no high-entropy flag.
headers=$(TZ=UTC "$objdump" -p "$exe")
flags="DYNAMIC_BASE NX_COMPAT"
grep -q '(PE32+)' <<<"$headers" && flags="$flags HIGH_ENTROPY_VA"
for flag in $flags; do
  grep -qw "$flag" <<<"$headers" || fail "kaldor.exe lacks $flag"
done
stamp=$(sed -n 's/^Time\/Date[[:space:]]*//p' <<<"$headers")
[ "$stamp" = "Thu Jan  1 00:00:00 1970" ] || fail "kaldor.exe carries a link time: $stamp"

dir=$(mktemp -d)
cleanup() { chattr -i "$dir/RO.DAT" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
cd "$dir" || exit 1
printf kept >RO.DAT
if [ "$(id -u)" = 0 ]; then
  # root passes every permission check: only an immutable file is refused
  if ! chattr +i RO.DAT 2>/dev/null; then
    echo "skipped: chattr +i is not supported on $(stat -f -c %T "$dir")"
    exit 77
  fi
else
  chmod 0444 RO.DAT
fi
for mode in C U; do
  "$emulator" "$exe" RO.DAT "$mode" 1 smith >out 2>err
  status=$?
  [ "$status" = 3 ] || fail "mode $mode: status $status"
  printf '\r\nAccess has been denied to file RO.DAT.' | cmp -s - out || fail "mode $mode: $(od -c out)"
  [ -s err ] && fail "mode $mode: error stream: $(cat err)"
  [ "$(cat RO.DAT)" = kept ] || fail "mode $mode: RO.DAT changed"
done
[ "$failures" = 0 ] && echo "passed"
exit $((failures > 0))
