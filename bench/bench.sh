#!/usr/bin/env bash
# bench.sh KALDOR JOB_FLOOR EMPTY_NO_LIBC EMPTY_STATIC_LIBC SPAWN_TIMER PEAK_MEMORY [PAIRS] [RUNS]
# Prints, for the typical update and each floor: wall time as a ratio to the
# job floor (the median of PAIRS interleaved rounds of RUNS-run batches: on a
# shared, noisy machine only times taken side by side compare), system calls
# (strace), instructions (callgrind), size and peak resident memory. Then the
# system calls of each kind of kaldor run, and its peak memory on the largest
# command lines.
#
# KALDOR_BENCH_AGAINST="NAME=PROGRAM ..." adds other builds of kaldor (an
# older release, say) to every round, side by side with this one.
# KALDOR_BENCH_DOC=FILE rewrites the block of FILE between the lines
# "<!-- bench.sh writes from here -->" and "<!-- bench.sh writes to here -->"
# with this run's table, naming KALDOR_BENCH_VERSION and the machine.
set -eu
. "$(dirname "$0")/figures.sh"
kaldor=$1 job=$2 empty=$3 empty_libc=$4 timer=$5 peak=$6 pairs=${7:-25} runs=${8:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
update=(REC.DAT U 1 smith 2 jones 4 "main street" 5 abc 3 4/7/91)
"$kaldor" REC.DAT C

have() { command -v "$1" >/dev/null 2>&1; }
# The system calls of one run, one name a line, the exit included.
calls() {
  strace -f -qq -o "$work/trace" "$@" >/dev/null || true
  sed -n 's/^[0-9]* *\([a-z_0-9]*\)(.*/\1/p' "$work/trace"
}
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
kib() { "$peak" "$@" | sed 's/ KiB.*//'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

names=("kaldor, typical update" "job floor, no C library" "empty program, no C library"
       "empty program, static ${KALDOR_BENCH_LIBC:-C library}")
programs=("$kaldor" "$job" "$empty" "$empty_libc")
for other in ${KALDOR_BENCH_AGAINST:-}; do
  names+=("kaldor ${other%%=*}, typical update")
  programs+=("${other#*=}")
done
count=${#programs[@]}

# Wall time: each round runs every program's batch once, in turn.
"$timer" "$runs" "$kaldor" "${update[@]}" >/dev/null  # warm the caches
declare -a times
for ((round = 0; round < pairs; round++)); do
  for ((i = 0; i < count; i++)); do
    times[round * count + i]=$("$timer" "$runs" "${programs[$i]}" "${update[@]}")
  done
done
ratios() {  # the ratio of program $1 to program $2 (the job floor), round by round
  for ((round = 0; round < pairs; round++)); do
    awk -v a="${times[round * count + $1]}" -v b="${times[round * count + ${2:-1}]}" \
      'BEGIN { printf "%.3f\n", a / b }'
  done
}

printf 'typical update: kaldor %s\n' "${update[*]}"
printf 'wall time: median of %d interleaved rounds of %d-run batches, as a ratio to the job floor\n\n' \
  "$pairs" "$runs"
table=$(
  printf '| program | wall time | system calls | instructions | bytes | peak KiB |\n'
  printf '|---|---:|---:|---:|---:|---:|\n'
  for ((i = 0; i < count; i++)); do
    wall=$(ratios "$i" | median)
    sys=n/a ins=n/a
    have strace && sys=$(calls "${programs[$i]}" "${update[@]}" | wc -l)
    have valgrind && ins=$(instructions "${programs[$i]}" "${update[@]}")
    printf '| %s | %sx | %s | %s | %s | %s |\n' "${names[$i]}" "$wall" "$sys" "$ins" \
      "$(stat -c %s "${programs[$i]}")" "$(kib "${programs[$i]}" "${update[@]}")"
  done
  for ((i = 4; i < count; i++)); do
    printf '| this kaldor to %s | %sx | | | | |\n' "${names[$i]%, typical update}" "$(ratios 0 "$i" | median)"
  done
)
printf '%s\n' "$table"
printf '\nkaldor to job floor, round by round: %s\n' "$(ratios 0 | tr '\n' ' ')"

longest=$(head -c 131071 /dev/zero | tr '\0' a)  # the longest argument Linux passes
date="1$(head -c 99999 /dev/zero | tr '\0' 0)/7/91"
pairs_list=()
for i in $(seq 0 9999); do pairs_list+=($((1 + i % 16)) "v$i"); done

if have strace; then
  echo
  echo "system calls of each kind of kaldor run"
  heap=""
  kinds=""
  run_kind() {
    local name=$1
    shift
    local list
    list=$(calls "$kaldor" "$@" | tr '\n' ' ')
    printf '%-30s %s\n' "$name" "$list"
    kinds="$kinds| $name | \`${list% }\` |"$'\n'
    case " $list" in *" brk "* | *" mmap "* | *" mprotect "*) heap="$heap, $name" ;; esac
  }
  run_kind "typical update" "${update[@]}"
  run_kind "create over a record" REC.DAT C 1 smith
  head -c 400 /dev/zero >LONG.DAT
  run_kind "create over a longer file" LONG.DAT C 1 smith
  run_kind "update, fields 1 and 13" REC.DAT U 1 smith 13 jones
  run_kind "usage text with its echo" REC.DAT C x
  run_kind "a 128 KiB value" REC.DAT U 13 "$longest"
  run_kind "a 128 KiB value echoed" REC.DAT C "$longest"
  run_kind "wrong mode" REC.DAT X
  run_kind "bad field number" REC.DAT U 17 x
  run_kind "missing file" MISSING.DAT U 1 x
  mkfifo FIFO
  run_kind "FIFO with no reader" FIFO C 1 x
  run_kind "failed write (/dev/full)" /dev/full C 1 x
  run_kind "update of a device" /dev/full U 1 x
  if [ -z "$heap" ]; then echo "no brk, mmap or mprotect in any of these runs"; else echo "heap calls in:${heap#,}"; fi
fi

echo
echo "peak resident memory of kaldor, one run (VmHWM, KiB)"
printf '%-34s %s\n' "typical update" "$(kib "$kaldor" "${update[@]}")"
printf '%-34s %s\n' "a 128 KiB value, twice" "$(kib "$kaldor" REC.DAT U 4 "$longest" 13 "$longest")"
printf '%-34s %s\n' "a 128 KiB value echoed (usage)" "$(kib "$kaldor" REC.DAT C "$longest")"
printf '%-34s %s\n' "a date of 100,000 digits" "$(kib "$kaldor" REC.DAT U 3 "$date")"
printf '%-34s %s\n' "10,000 pairs" "$(kib "$kaldor" REC.DAT C "${pairs_list[@]}")"

if [ -n "${KALDOR_BENCH_DOC:-}" ]; then
  block=$(
    printf 'Measured by `bench/bench.sh` for kaldor %s on %s (%s, %s), %d interleaved rounds of\n' \
      "${KALDOR_BENCH_VERSION:-?}" "$(uname -m)" "$(. /etc/os-release && echo "$PRETTY_NAME")" \
      "$(nproc) cores" "$pairs"
    printf '%d-run batches; wall time is the median ratio to the job floor, round by round:\n\n' "$runs"
    printf '%s\n' "$table"
    if [ -n "${kinds:-}" ]; then
      printf '\nThe system calls of each kind of run (`execve` and `exit_group` counted):\n\n'
      printf '| run | system calls |\n|---|---|\n%s' "$kinds"
    fi
  )
  write_figures "$KALDOR_BENCH_DOC" bench.sh "$block"
fi
