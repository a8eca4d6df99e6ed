#!/bin/sh
# Runs every benchmark of a build folder; the numbers are reported, not judged.
set -e
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen

# The benchmarks that measure the programs on a display of their own (start-up, typing) use
# Xvfb, xdotool, openbox and FeatherPad, and bench_compile uses Lua 5.4's compiler (the anchors
# they are compared with). Installed here when running as root; otherwise those benchmarks say
# what is missing and skip it.
"$(dirname "$0")/install-deps.sh" xvfb xdotool openbox featherpad lua5.4 ||
  echo "(the benchmarks that need them say so and skip)"

found=0
for b in "$BUILD"/bin/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $b"
  "$b"
done
[ "$found" = 1 ] || echo "No benchmarks are built."
# bench_compile compares velbricc with Lua 5.4's compiler on the same lines when it is there.
command -v luac5.4 >/dev/null 2>&1 ||
  echo "luac5.4 is not installed (Debian: apt-get install lua5.4): bench_compile left out the comparison with it."
