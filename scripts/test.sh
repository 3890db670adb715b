#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest. Tests that need windows or
# the embedded browser choose offscreen rendering themselves (see cmake/PlotforgeTesting.cmake),
# so no display is needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j2 "$@"
