#!/usr/bin/env bash
# doc_examples_test.sh KALDOR README MANUAL EXAMPLES [GUIDE...]: runs every sh
# example of the README and the guides (each ```sh block) and of the manual
# page's EXAMPLES (each .nf/.fi block but the batch file's), each in a folder
# of its own that holds a record REC.DAT, with this kaldor first on PATH,
# $name set and a nextprog that does nothing. Each must end with status 0; a
# ```text block right after an example is what it must print (blanks at line
# ends aside). Then the sh jobs of the examples folder, from their files,
# over a record and without one.
set -u
kaldor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
readme=$2 manual=$3 examples=$4
shift 4
guides=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
ln -s "$kaldor" "$scratch/bin/kaldor"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/nextprog"
chmod +x "$scratch/bin/nextprog"
failed=0 ran=0

# run NAME SCRIPT EXPECTED: runs one example.
run() {
  local dir=$scratch/$1 out status
  mkdir "$dir"
  (cd "$dir" && "$kaldor" REC.DAT C 1 old >/dev/null)
  out=$(cd "$dir" && PATH="$scratch/bin:$PATH" name=smith sh -c "$2" 2>&1)
  status=$?
  ran=$((ran + 1))
  if [ "$status" -ne 0 ]; then
    printf 'FAILED (status %s): %s\n%s\n%s\n' "$status" "$1" "$2" "$out"
    failed=$((failed + 1))
  elif [ -n "$3" ] && [ "$(sed 's/ *$//' <<<"$out")" != "$(sed 's/ *$//' <<<"$3")" ]; then
    printf 'FAILED (output): %s\n%s\nprinted:\n%s\nthe text shows:\n%s\n' "$1" "$2" "$out" "$3"
    failed=$((failed + 1))
  fi
}

# A page's ```sh blocks, each with the ```text block after it if one follows.
for page in "$readme" "${guides[@]}"; do
  block="" expected="" in="" count=0 pending="" label=$(basename "$page" .md)
  while IFS= read -r line || [ -n "$line" ]; do
    case $in:$line in
      :'```sh') in=sh block="" ;;
      :'```text') in=text expected="" ;;
      sh:'```') in="" pending=$block count=$((count + 1)) ;;
      text:'```') in=""; [ -n "$pending" ] && { run "$label-$count" "$pending" "$expected"; pending=""; } ;;
      sh:*) block+=$line$'\n' ;;
      text:*) expected+=$line$'\n' ;;
      :'') ;;
      :*) [ -n "$pending" ] && { run "$label-$count" "$pending" ""; pending=""; } ;;
    esac
  done <"$page"
  [ -n "$pending" ] && run "$label-$count" "$pending" ""
done

# The manual's EXAMPLES, with groff's escapes for a hyphen and a blank undone.
count=0
while IFS= read -r -d $'\x01' example; do
  count=$((count + 1))
  case $example in *ERRORLEVEL*) continue ;; esac
  run "manual-$count" "$example" ""
done < <(sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$manual" |
  awk '/^\.nf/ {on = 1; next} /^\.fi/ {on = 0; printf "\001"; next} on {gsub(/\\-/, "-"); gsub(/\\ /, " "); print}')

# The examples' sh jobs as files: over a record they write it and end with
# 0; without one, job.sh makes it first, and retry.sh stops at once, says
# why and ends with kaldor's status.
# run_job NAME FILE RECORD STATUS SAYS
run_job() {
  local dir=$scratch/$1 out status
  mkdir "$dir"
  [ "$3" = record ] && (cd "$dir" && "$kaldor" REC.DAT C 1 old >/dev/null)
  out=$(cd "$dir" && PATH="$scratch/bin:$PATH" sh "$examples/$2" smith 2>&1)
  status=$?
  ran=$((ran + 1))
  if [ "$status" -ne "$4" ] || [[ $out != *"$5"* ]] ||
    { [ "$4" = 0 ] && [ "$(head -c 5 "$dir/REC.DAT")" != SMITH ]; }; then
    printf 'FAILED: %s (status %s, %s expected)\n%s\n%s\n' "$1" "$status" "$4" "$out" \
      "${5:+the output should hold: $5}"
    failed=$((failed + 1))
  fi
}
run_job job-record job.sh record 0 ""
run_job job-none job.sh none 0 ""  # it makes the record first
run_job retry-record retry.sh record 0 ""
# The message as the tool prints it, from its table: a missing REC.DAT.
mkdir "$scratch/none"
missing=$(cd "$scratch/none" && "$kaldor" REC.DAT U)
run_job retry-none retry.sh none 3 "${missing#$'\n'}"

echo "$((ran - failed)) passed, $failed failed"
[ "$ran" -gt 0 ] && [ "$failed" -eq 0 ]
