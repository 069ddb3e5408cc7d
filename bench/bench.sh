#!/usr/bin/env bash
# bench.sh KALDOR FLOOR SPAWN_TIMER PEAK_MEMORY [RUNS]
# Prints instructions (callgrind), wall time and system calls per run for a
# typical update and for a static empty program, then the peak memory of
# the largest command lines.
set -eu
kaldor=$1 floor=$2 timer=$3 peak=$4 runs=${5:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$kaldor" REC.DAT C
update=(REC.DAT U 1 smith 2 jones 4 "main street" 5 abc 3 4/7/91)

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
syscalls() {
  strace -f -qq -o "$work/trace" "$@" >/dev/null
  grep -cv -e '^[0-9]* +++ exited' "$work/trace"
}
wall() { "$timer" "$runs" "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

have() { command -v "$1" >/dev/null 2>&1; }
k_ins=n/a f_ins=n/a k_sys=n/a f_sys=n/a
if have valgrind; then
  k_ins=$(instructions "$kaldor" "${update[@]}")
  f_ins=$(instructions "$floor" "${update[@]}")
fi
if have strace; then
  k_sys=$(syscalls "$kaldor" "${update[@]}")
  f_sys=$(syscalls "$floor" "${update[@]}")
fi
wall "$kaldor" "${update[@]}" >/dev/null  # warm the caches
k_wall=$(wall "$kaldor" "${update[@]}")
f_wall=$(wall "$floor" "${update[@]}")

printf 'typical update: kaldor %s\n' "${update[*]}"
printf '%-26s %12s %12s %8s\n' "per run" kaldor floor ratio
printf '%-26s %12s %12s %8s\n' "instructions (callgrind)" "$k_ins" "$f_ins" \
  "$([ "$k_ins" = n/a ] && echo n/a || ratio "$k_ins" "$f_ins")"
printf '%-26s %12s %12s %8s\n' "wall time, us ($runs runs)" "$k_wall" "$f_wall" "$(ratio "$k_wall" "$f_wall")"
printf '%-26s %12s %12s %8s\n' "system calls (strace)" "$k_sys" "$f_sys" \
  "$([ "$k_sys" = n/a ] && echo n/a || ratio "$k_sys" "$f_sys")"

longest=$(head -c 131071 /dev/zero | tr '\0' a)  # 128 KiB with its zero byte
date="1$(head -c 99999 /dev/zero | tr '\0' 0)/7/91"
pairs=()
for i in $(seq 0 9999); do pairs+=($((1 + i % 16)) "v$i"); done
echo
echo "peak resident memory, one run (ru_maxrss)"
printf '%-34s %s\n' "static empty program" "$("$peak" "$floor")"
printf '%-34s %s\n' "typical update" "$("$peak" "$kaldor" "${update[@]}")"
printf '%-34s %s\n' "a 128 KiB value, twice" "$("$peak" "$kaldor" REC.DAT U 4 "$longest" 13 "$longest")"
printf '%-34s %s\n' "a 128 KiB value echoed (usage)" "$("$peak" "$kaldor" REC.DAT "$longest" x)"
printf '%-34s %s\n' "a date of 100,000 digits" "$("$peak" "$kaldor" REC.DAT U 3 "$date")"
printf '%-34s %s\n' "10,000 pairs" "$("$peak" "$kaldor" REC.DAT C "${pairs[@]}")"
