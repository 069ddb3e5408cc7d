#!/usr/bin/env bash
# cobol_doc_test.sh KALDOR COBOL_MD EXAMPLES: builds the copybook and the
# program of the examples (KALDOR.CPY, readrec.cob), which the COBOL page
# shows as they are, with GnuCOBOL and runs it on the record that the page's
# kaldor command writes; it must print what the page shows. Then the same
# record with field 5 not padded with zeros, which the page says is no
# number. Status 77 (skipped) where cobc is missing.
set -eu
command -v cobc >/dev/null || { echo "no cobc (Debian's gnucobol3): skipped"; exit 77; }
kaldor=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
page=$2 examples=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The page's blocks in order: the copybook, the program, then what it prints.
awk -v dir="$scratch" '
  /^```cobol$/ { n++; file = dir "/" (n == 1 ? "page.cpy" : "page.cob"); next }
  /^```text$/ { file = dir "/expected"; next }
  /^```$/ { file = ""; next }
  file != "" { print > file }' "$page"
cmp -s "$scratch/page.cpy" "$examples/KALDOR.CPY" || { echo "the page's copybook is not examples/KALDOR.CPY"; exit 1; }
cmp -s "$scratch/page.cob" "$examples/readrec.cob" || { echo "the page's program is not examples/readrec.cob"; exit 1; }
cp "$examples/KALDOR.CPY" "$examples/readrec.cob" "$scratch/"
command=$(sed -n 's/^`\(kaldor REC\.DAT C [^`]*\)` makes.*/\1/p' "$page")
[ -n "$command" ] || { echo "the page names no kaldor command"; exit 1; }
cd "$scratch"
cobc -x readrec.cob
eval "\"\$kaldor\" ${command#kaldor }"
./readrec >printed
diff expected printed
echo "the page's program printed what the page shows"
eval "\"\$kaldor\" ${command#kaldor } 5 42"
./readrec | grep -qF 'count  [42 ] is not a number' || { ./readrec; echo "42 in field 5 read as a number"; exit 1; }
echo "42 in field 5 is no number, as the page says"
