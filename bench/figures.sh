# Sourced by the benches: write_figures FILE WRITER TEXT rewrites the block of
# FILE between the lines "<!-- WRITER writes from here -->" and
# "<!-- WRITER writes to here -->" with TEXT. No figure in the guides is
# typed by hand: each block is the last run's own.
write_figures() {
  local file=$1 writer=$2 text=$3 rewritten
  rewritten=$(BLOCK=$text awk -v from="<!-- $writer writes from here -->" -v to="<!-- $writer writes to here -->" '
    $0 == from { print; print ENVIRON["BLOCK"]; skip = 1; found = 1; next }
    $0 == to { skip = 0 }
    !skip { print }
    END { if (!found) exit 1 }' "$file") || {
    echo "$writer: $file has no block for the figures" >&2
    return 1
  }
  printf '%s\n' "$rewritten" >"$file"
  echo "figures written into $file"
}
