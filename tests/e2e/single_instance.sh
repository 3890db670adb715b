#!/usr/bin/env bash
# A second start of the editor exits at once and quietly while the first keeps running.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; wait "$first" 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"

"$exe" >"$tmp/first.log" 2>&1 &
first=$!
# The first instance owns the instance once its lock file and socket exist.
for _ in $(seq 1 300); do
  ls "$XDG_RUNTIME_DIR"/plotforge-*.lock >/dev/null 2>&1 && ls "$XDG_RUNTIME_DIR"/plotforge-*.sock >/dev/null 2>&1 && break
  kill -0 "$first" 2>/dev/null || { echo "first instance died:"; cat "$tmp/first.log"; exit 1; }
  sleep 0.1
done
ls "$XDG_RUNTIME_DIR"/plotforge-*.lock >/dev/null 2>&1 || { echo "first instance never took the lock"; exit 1; }

# The second start must leave by itself (the timeout only keeps a hanging start from blocking
# the suite; how fast it leaves is measured in bench/editor/bench_second_start.sh).
timeout 60 "$exe" >"$tmp/second.out" 2>"$tmp/second.err"
status=$?
[ "$status" -ne 124 ] || { echo "second start did not leave; it was stopped"; exit 1; }
[ "$status" -eq 0 ] || { echo "second start exited with $status"; cat "$tmp/second.err"; exit 1; }
[ ! -s "$tmp/second.out" ] || { echo "second start printed:"; cat "$tmp/second.out"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "first instance ended"; exit 1; }
# Still the only owner: one lock and one socket, and a third start leaves too.
[ "$(ls "$XDG_RUNTIME_DIR"/plotforge-*.lock | wc -l)" -eq 1 ] || { echo "more than one lock"; exit 1; }
[ "$(ls "$XDG_RUNTIME_DIR"/plotforge-*.sock | wc -l)" -eq 1 ] || { echo "more than one socket"; exit 1; }
timeout 60 "$exe" >/dev/null 2>&1 || { echo "third start did not leave cleanly"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "first instance ended after the third start"; exit 1; }
echo "second and third start exited quietly; first still running"
