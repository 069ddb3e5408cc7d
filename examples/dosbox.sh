#!/bin/sh
# dosbox.sh KALDOR.EXE [ARGUMENT ...]: runs KALDOR.EXE under DOSBox
# (Debian's dosbox), headless, with the current folder as drive C: and the
# arguments on its command line; prints what it printed and ends with its
# exit status, which DOSBox itself never hands back. For trying the DOS build
# from a Linux shell: dosbox.sh build-dos/KALDOR.EXE REC.DAT C 1 smith
set -eu
exe=${1:?usage: dosbox.sh KALDOR.EXE [ARGUMENT ...]}
shift
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
line="KALDOR.EXE"
for argument in "$@"; do
  case $argument in
    *[\<\>\|\"]* | *' '*)
      echo "dosbox.sh: COMMAND.COM would read $argument otherwise: quotes, blanks, <, > and | are not passed" >&2
      exit 2 ;;
  esac
  # A batch file reads % as the start of a variable: %% is one %.
  line="$line $(printf '%s' "$argument" | sed 's/%/%%/g')"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/k"
cp "$exe" "$work/k/KALDOR.EXE"
# The batch file runs KALDOR from drive K:, catches its output, and turns the
# status into a file: IF ERRORLEVEL n is true for n and every higher status.
{
  printf '@ECHO OFF\r\nC:\r\nK:\\%s > K:\\OUT.TXT\r\nSET S=0\r\n' "$line"
  for status in 1 2 3 4 5 6 7 8 9; do printf 'IF ERRORLEVEL %d SET S=%d\r\n' "$status" "$status"; done
  printf 'ECHO %%S%%> K:\\STATUS.TXT\r\nEXIT\r\n'
} >"$work/k/RUN.BAT"
# No display, no sound, DOSBox's own settings in the scratch folder; the
# batch file ends with EXIT, which ends DOSBox.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work timeout 60 \
  dosbox -c "MOUNT C \"$(pwd)\"" -c "MOUNT K \"$work/k\"" -c "K:\\RUN.BAT" </dev/null >"$work/dosbox.log" 2>&1 || {
  echo "dosbox.sh: DOSBox did not end well: $(cat "$work/dosbox.log")" >&2
  exit 125
}
[ -f "$work/k/STATUS.TXT" ] || { echo "dosbox.sh: KALDOR did not run" >&2; exit 125; }
cat "$work/k/OUT.TXT"
exit "$(tr -d '\r\n ' <"$work/k/STATUS.TXT")"
