#!/usr/bin/env bash
# Measures the element walk on a generated workbook whose sheet XML is about 200 MB (or the size
# in megabytes given): peak memory of the Packlace walk (autoRemove on, a handler for every cell)
# and its time against libxml2's xmlTextReader reading the same part without building anything.
# The workbook is made in a temporary folder and removed afterwards.
#
#   ooxml/bench/walk_bench.sh [BUILD_DIR] [SIZE_MB]      (default: build, 200)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
size=${2:-200}
bench="$build/bench/ooxml_walk_bench"
[ -x "$bench" ] || { echo "walk_bench: build $bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 ooxml/bench/make_big_workbook.py "$work/big.xlsx" "$size"

# user CPU seconds and peak resident kilobytes of one run
measure() {
  /usr/bin/time -f "%U %M" -o "$work/time" "$bench" "$1" "$work/big.xlsx" >/dev/null
  cat "$work/time"
}

best_reader=999999 best_walk=999999 peak_walk=0
for _ in 1 2 3; do
  read -r seconds _ < <(measure reader)
  best_reader=$(python3 -c "print(min($best_reader, $seconds))")
  read -r seconds kilobytes < <(measure packlace)
  best_walk=$(python3 -c "print(min($best_walk, $seconds))")
  peak_walk=$(( kilobytes > peak_walk ? kilobytes : peak_walk ))
done

ratio=$(python3 -c "print(round($best_walk / $best_reader, 2))")
echo "sheet XML:           ${size} MB"
echo "xmlTextReader pass:  ${best_reader} s CPU (best of 3)"
echo "Packlace walk:       ${best_walk} s CPU (best of 3), ${ratio}x the reader"
echo "Packlace peak RSS:   $(( peak_walk / 1024 )) MB"
python3 -c "import sys; sys.exit(0 if $ratio <= 2.0 and $peak_walk < 64 * 1024 else 1)" &&
  echo "within the goals (2x, 64 MB)" || { echo "OUTSIDE the goals (2x, 64 MB)"; exit 1; }
