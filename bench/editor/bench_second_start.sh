#!/usr/bin/env bash
# How long a second start of the editor takes to hand over to the running one and leave.
# Usage: bench_second_start.sh <installation folder>/plotforge [runs]
set -u
exe="$1"
runs="${2:-10}"
tmp=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; wait "$first" 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"

"$exe" >"$tmp/first.log" 2>&1 &
first=$!
for _ in $(seq 1 300); do
  ls "$XDG_RUNTIME_DIR"/plotforge-*.sock >/dev/null 2>&1 && break
  sleep 0.1
done
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$exe" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "run $i: $(( (end - start) / 1000000 )) ms"
done
