#!/bin/sh
# Runs every benchmark of a build folder; the numbers are reported, not judged.
set -e
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen

# The benchmarks that measure the programs on a display of their own (start-up, typing) use
# Xvfb, xdotool, openbox and FeatherPad (the anchor they are compared with). Installed here
# when running as root; otherwise those benchmarks say what is missing and skip it.
BENCH_PACKAGES="xvfb xdotool openbox featherpad"
missing=""
for p in $BENCH_PACKAGES; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing for the benchmarks:$missing"
    { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing; } ||
      echo "Could not install:$missing (the benchmarks that need them skip)"
  else
    echo "Not installed:$missing (the benchmarks that need them skip; as root:" \
      "apt-get install --no-install-recommends$missing)"
  fi
fi

found=0
for b in "$BUILD"/bin/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $b"
  "$b"
done
[ "$found" = 1 ] || echo "No benchmarks are built."
