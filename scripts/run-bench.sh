#!/bin/sh
# Runs every benchmark of a build folder; the numbers are reported, not judged.
set -e
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
found=0
for b in "$BUILD"/bin/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $b"
  "$b"
done
[ "$found" = 1 ] || echo "No benchmarks are built."
