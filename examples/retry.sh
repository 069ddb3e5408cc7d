#!/bin/sh
# retry.sh NAME: puts NAME into REC.DAT's record, trying again while another
# program holds the file. Status 3 with "Access has been denied" is what a
# lock or a busy file gives, and is worth waiting for; a missing file or any
# other failure is not: this stops at once on those, and gives up after a
# minute of waiting.
name=${1:?usage: retry.sh NAME}
tries=0
until message=$(kaldor REC.DAT U 1 "$name"); do
  status=$?
  case $status$message in
    3*"Access has been denied"*) ;;
    *) echo "$message"; exit "$status" ;;
  esac
  tries=$((tries + 1))
  if [ "$tries" -ge 12 ]; then echo "$message"; echo "still held after a minute"; exit "$status"; fi
  sleep 5
done
