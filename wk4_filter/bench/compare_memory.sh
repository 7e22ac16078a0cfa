#!/bin/sh
# Peak memory of one conversion of a 1 MB and of a 50 MB generated workbook: the filter reads
# through a fixed window, so the two should differ by far less than 2 MB.
#   compare_memory.sh BUILD_DIR
set -eu
bench="${1:-build}/bench/ledgerline_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 1 50; do
  "$bench" generate "$size" "$work/workbook-$size.wk4" > /dev/null
  printf '%3s MB: ' "$size"
  "$bench" convert "$work/workbook-$size.wk4"
done
