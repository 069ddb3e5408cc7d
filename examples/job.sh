#!/bin/sh
# job.sh NAME: puts NAME and today's date into REC.DAT's record, then hands
# the record to nextprog, which stands for the program that reads the record
# (put its name there). Every status is tested; the job ends non-zero when
# the record was not written. `echo` ends the message's line, which kaldor
# leaves open.
name=${1:?usage: job.sh NAME}
kaldor REC.DAT U 1 "$name" 3 "$(date +%m/%d/%y)"
status=$?
case $status in
  0) nextprog REC.DAT; exit ;;
  3) echo; echo "REC.DAT is missing, refused or held by another program" ;;
  5) echo; echo "REC.DAT could not be written: the disk, a quota or the size limit" ;;
  *) echo; echo "kaldor was called wrongly (status $status)" ;;
esac
exit "$status"
