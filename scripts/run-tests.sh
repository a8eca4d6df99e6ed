#!/bin/sh
# Runs a build folder's tests headless.
set -e
BUILD=${1:-build}
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
JOBS=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
