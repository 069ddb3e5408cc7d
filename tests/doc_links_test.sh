#!/usr/bin/env bash
# doc_links_test.sh [--version VERSION] FILE...: every link of each Markdown
# FILE (gzipped or not) that names no web address names a file that is
# there, and a heading of that file where it names one (#the-heading, as
# GitHub spells a heading's anchor). With --version, each block of figures
# that a script writes ("<!-- NAME writes from here -->" to "... to here -->")
# names that version: a block from an older run is caught. Ends with
# "N passed, N failed".
set -u
version=""
if [ "${1:-}" = --version ]; then version=$2; shift 2; fi
passed=0 failed=0
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }
text() { gzip -cdf "$1"; }
# The anchors of a file's headings, one a line, outside code blocks.
anchors() {
  text "$1" | awk '
    /^```/ { fenced = !fenced; next }
    !fenced && /^#+ / {
      heading = tolower($0); sub(/^#+ /, "", heading)
      gsub(/[^a-z0-9 _-]/, "", heading); gsub(/ /, "-", heading)
      print heading
    }'
}
for file in "$@"; do
  folder=$(dirname "$file")
  links=$(text "$file" | awk '/^```/ { fenced = !fenced; next } !fenced' |
    grep -o '](\([^)]*\))' | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:' | sort -u)
  for link in $links; do
    path=${link%%#*} anchor=""
    [ "$path" = "$link" ] || anchor=${link#*#}
    target=$file
    [ -z "$path" ] || target=$folder/$path
    if [ ! -f "$target" ]; then fail "$file links $link: there is no $path"; continue; fi
    if [ -n "$anchor" ] && ! anchors "$target" | grep -qxF "$anchor"; then
      fail "$file links $link: ${path:-it} has no heading #$anchor"
      continue
    fi
    passed=$((passed + 1))
  done
  if [ -n "$version" ]; then
    blocks=$(text "$file" | awk '
      / writes from here -->$/ { inside = 1; found = 0; name = $2; next }
      / writes to here -->$/ { if (inside && !found) print name; inside = 0; next }
      inside && index($0, " " version " ") { found = 1 }' version="$version")
    for block in $blocks; do fail "$file: the figures that $block wrote are not of $version: run it again"; done
    [ -n "$blocks" ] || passed=$((passed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
