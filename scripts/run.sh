#!/usr/bin/env bash
# Builds and starts the editor from the runnable installation folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "$root/build/Plotforge/plotforge" "$@"
