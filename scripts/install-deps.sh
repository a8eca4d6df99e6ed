#!/bin/sh
# Installs the Debian packages the build needs, when any is missing; packages named as
# arguments instead of those (the benchmarks' tools).
set -e
PACKAGES="cmake g++ ninja-build pkg-config qt6-base-dev qt6-serialport-dev libqscintilla2-qt6-dev \
qt6-svg-dev qt6-translations-l10n libx11-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk fonts-liberation xvfb xauth openbox libxtst-dev \
clang libclang-rt-14-dev"
[ $# -gt 0 ] && PACKAGES="$*"

missing=""
for p in $PACKAGES; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
else
  echo "These packages are missing:$missing"
  echo "Install them as root with:"
  echo "  apt-get install --no-install-recommends$missing"
  exit 1
fi
