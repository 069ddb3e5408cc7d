#!/usr/bin/env bash
# dos_bench.sh DOSBOX FLOOR.COM KALDOR.EXE [OTHER_KALDOR.EXE] [ROUNDS] [RUNS]
# Prints what the typical update (KALDOR REC.DAT U 1 smith 3 4/7/91 16 x)
# costs under DOSBox beside FLOOR.COM, which makes only its DOS calls: each
# batch of RUNS calls is one DOSBox run, and a batch of RUNS empty lines is
# taken off each, so that DOSBox's own start counts for neither. The ratio is
# the median of ROUNDS interleaved rounds. A second KALDOR.EXE (another
# version, named by KALDOR_BENCH_OTHER_NAME) is measured in the same rounds.
# It also measures, in the same rounds, LOAD.EXE: KALDOR.EXE with its first
# instruction made an exit, a program of its size and header that DOS loads
# and that does nothing, so that the ratio shows what part of it is the load.
# It measures; it asserts nothing.
#
# With KALDOR_DOS_COUNTER=COUNT21.COM (the tests' program that counts INT 21h
# calls and instructions), it also counts the DOS calls and the instructions
# of each kind of run below, in one DOSBox run. KALDOR_BENCH_DOC=FILE rewrites the block of FILE between
# "<!-- dos_bench.sh writes from here -->" and "<!-- dos_bench.sh writes to
# here -->" with the counts and the ratios, naming KALDOR_BENCH_VERSION and
# DOSBox's version; the DOSBox tests hold the counts there to what DOS sees.
set -eu
. "$(dirname "$0")/figures.sh"
dosbox=$1 floor=$2 kaldor=$3 other=${4:-} rounds=${5:-5} runs=${6:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$floor" "$work/c/FLOOR.COM"
cp "$kaldor" "$work/c/KALDOR.EXE"
[ -z "$other" ] || cp "$other" "$work/c/OTHER.EXE"
# The EXE header is two paragraphs and the program starts at its first
# byte: there, MOV AX,4C00h and INT 21h.
cp "$kaldor" "$work/c/LOAD.EXE"
printf '\270\000\114\315\041' | dd of="$work/c/LOAD.EXE" bs=1 seek=32 conv=notrunc status=none
printf '%311sF' '' >"$work/c/REC.DAT"
batch() {  # batch NAME LINE: RUNS times LINE
  { printf '@ECHO OFF\r\n'; for ((i = 0; i < runs; i++)); do printf '%s\r\n' "$2"; done; } >"$work/c/$1.BAT"
}
batch EMPTY 'REM'
batch FLOOR 'FLOOR'
batch KALDOR 'KALDOR REC.DAT U 1 smith 3 4/7/91 16 x'
batch LOAD 'LOAD REC.DAT U 1 smith 3 4/7/91 16 x'
[ -z "$other" ] || batch OTHER 'OTHER REC.DAT U 1 smith 3 4/7/91 16 x'
printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=max\n[mixer]\nnosound=true\n' >"$work/dosbox.conf"
seconds() {  # the wall time of one DOSBox run of batch $1
  local start end
  start=$(date +%s.%N)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work timeout 600 "$dosbox" -conf "$work/dosbox.conf" \
    -c "MOUNT C $work/c" -c "C:" -c "CALL $1.BAT" -c "EXIT" </dev/null >/dev/null 2>&1
  end=$(date +%s.%N)
  calc "$end - $start"
}
calc() { awk "BEGIN { print $1 }"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
names=(EMPTY FLOOR KALDOR LOAD)
[ -z "$other" ] || names+=(OTHER)
declare -A kaldor_ratio other_ratio load_ratio
for ((round = 0; round < rounds; round++)); do
  declare -A t=()
  for name in "${names[@]}"; do t[$name]=$(seconds "$name"); done
  floor_time=$(calc "${t[FLOOR]} - ${t[EMPTY]}")
  kaldor_ratio[$round]=$(calc "(${t[KALDOR]} - ${t[EMPTY]}) / $floor_time")
  load_ratio[$round]=$(calc "(${t[LOAD]} - ${t[EMPTY]}) / $floor_time")
  [ -z "$other" ] || other_ratio[$round]=$(calc "(${t[OTHER]} - ${t[EMPTY]}) / $floor_time")
  echo "round $((round + 1)): empty ${t[EMPTY]} s, floor ${t[FLOOR]} s, kaldor ${t[KALDOR]} s, load ${t[LOAD]} s${other:+, other ${t[OTHER]} s}"
done
ratios=""
if ((rounds > 0)); then
  ratios=$(
    printf 'KALDOR.EXE, typical update: %.2fx FLOOR.COM (median of %d rounds of %d runs)\n' \
      "$(printf '%s\n' "${kaldor_ratio[@]}" | median)" "$rounds" "$runs"
    printf 'of which the load of a program of its size that ends at once: %.2fx FLOOR.COM\n' \
      "$(printf '%s\n' "${load_ratio[@]}" | median)"
    [ -z "$other" ] || printf '%s: %.2fx FLOOR.COM\n' "${KALDOR_BENCH_OTHER_NAME:-the other KALDOR.EXE}" \
      "$(printf '%s\n' "${other_ratio[@]}" | median)"
  )
  printf '%s\n' "$ratios"
fi

# The DOS calls of each kind of run: "command line|the file before".
counted=(
  "REC.DAT U 1 smith 3 4/7/91 16 x|a record"
  "REC.DAT U 1 smith 2 jones 4 abc 3 4/7/91|a record"
  "REC.DAT C 1 smith|a record"
  "NEW.DAT C 1 smith 3 4/7/91|no file"
  "EMPTY.DAT U 1 smith|an empty file"
  "NOPE.DAT U 1 smith|no file"
)
counts=""
if [ -n "${KALDOR_DOS_COUNTER:-}" ]; then
  cp "$KALDOR_DOS_COUNTER" "$work/c/COUNT21.COM"
  { printf '@ECHO OFF\r\n'
    for i in "${!counted[@]}"; do
      line=${counted[$i]%|*} before=${counted[$i]#*|}
      mkdir -p "$work/c/CNT$i"
      case $before in
        "a record") printf '%311sF' '' >"$work/c/CNT$i/${line%% *}" ;;
        "an empty file") : >"$work/c/CNT$i/${line%% *}" ;;
      esac
      printf 'CD \\CNT%d\r\n\\COUNT21 %s > \\C%d.TXT\r\nCD \\\r\n' "$i" "$line" "$i"
    done
  } >"$work/c/COUNT.BAT"
  seconds COUNT >/dev/null
  counts=$(
    printf '| run | the file before | INT 21h calls | instructions | AX of each call, in order |\n'
    printf '|---|---|---:|---:|---|\n'
    for i in "${!counted[@]}"; do
      said=$(tr -d '\r' <"$work/c/C$i.TXT" | sed -n 's/^INT 21h calls: \([0-9]*\): \(.*\)$/\1|\2/p')
      steps=$(tr -d '\r' <"$work/c/C$i.TXT" | sed -n 's/^Instructions: \([0-9]*\)$/\1/p')
      printf '| `KALDOR %s` | %s | %s | %s | `%s` |\n' "${counted[$i]%|*}" "${counted[$i]#*|}" "${said%%|*}" \
        "$steps" "${said#*|}"
    done
  )
  # The other KALDOR.EXE's typical update, counted the same way in a folder of its own.
  if [ -n "$other" ]; then
    mkdir "$work/o"
    cp "$KALDOR_DOS_COUNTER" "$work/o/COUNT21.COM"
    cp "$other" "$work/o/KALDOR.EXE"
    printf '%311sF' '' >"$work/o/REC.DAT"
    printf '@ECHO OFF\r\nCOUNT21 %s > C.TXT\r\n' "${counted[0]%|*}" >"$work/o/COUNT.BAT"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work timeout 600 "$dosbox" -conf "$work/dosbox.conf" \
      -c "MOUNT C $work/o" -c "C:" -c "CALL COUNT.BAT" -c "EXIT" </dev/null >/dev/null 2>&1
    counts+=$(printf '\n\n%s, typical update: %s INT 21h calls, %s instructions\n' \
      "${KALDOR_BENCH_OTHER_NAME:-the other KALDOR.EXE}" \
      "$(tr -d '\r' <"$work/o/C.TXT" | sed -n 's/^INT 21h calls: \([0-9]*\):.*$/\1/p')" \
      "$(tr -d '\r' <"$work/o/C.TXT" | sed -n 's/^Instructions: \([0-9]*\)$/\1/p')")
  fi
  printf '%s\n' "$counts"
fi

if [ -n "${KALDOR_BENCH_DOC:-}" ]; then
  block=$(
    printf 'Measured by `bench/dos_bench.sh` for KALDOR.EXE %s under %s, on a host folder; every call\n' \
      "${KALDOR_BENCH_VERSION:-?}" "$("$dosbox" --version 2>/dev/null | sed -n 's/^DOSBox version \([^,]*\).*/DOSBox \1/p' | head -1)"
    printf 'is counted, from the version check at the start (3000h) to the exit (4Ch), and every instruction\n'
    printf 'KALDOR executes after its first call, as the trap flag counts them (an iteration of a repeated\n'
    printf 'string instruction is one), with no environment variables:\n\n'
    [ -z "$counts" ] || printf '%s\n' "$counts"
    printf '\n```text\nKALDOR.EXE: %d bytes\n%s```\n' "$(wc -c <"$kaldor")" "${ratios:+$ratios
}"
  )
  write_figures "$KALDOR_BENCH_DOC" dos_bench.sh "$block"
fi
