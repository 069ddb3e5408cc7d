#!/bin/sh
# job.sh NAME: puts NAME and today's date into REC.DAT's record, then hands
# the record to nextprog, which stands for the program that reads the record
# (put its name there). Where there is no REC.DAT it makes a blank record
# first, as DOSJOB.BAT does. Every status is tested; the job ends non-zero
# when the record was not written. `echo` ends the message's line, which
# kaldor leaves open.
name=${1:?usage: job.sh NAME}
if [ ! -e REC.DAT ]; then
  kaldor REC.DAT C
  status=$?
  if [ "$status" -ne 0 ]; then echo; echo "REC.DAT could not be made (status $status)"; exit "$status"; fi
fi
kaldor REC.DAT U 1 "$name" 3 "$(date +%m/%d/%y)"
status=$?
case $status in
  0) nextprog REC.DAT; exit ;;
  3) echo; echo "REC.DAT is missing, refused or held by another program" ;;
  5) echo; echo "REC.DAT could not be written: the disk, a quota or the size limit" ;;
  *) echo; echo "kaldor was called wrongly (status $status)" ;;
esac
exit "$status"
