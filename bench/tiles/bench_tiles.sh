#!/usr/bin/env bash
# Cuts the tiles of one 20,000 x 15,000 (300 MP) picture with our tiling and with `vips dzsave`
# (same layout, tile size and quality), in turns within one run, and prints the ratio of the
# medians (goal: at most 1.2); then the peak memory of `new` and `publish` of that picture (goal:
# at most 400 MB each).
# Usage: bash <build>/bench/bench_tiles.sh [RUNS]   (default 3)
set -euo pipefail

bench_dir="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "$bench_dir/.." && pwd)"
cli="$build_dir/Plotforge/plotforge-cli"
runs="${1:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

convert -size 200x150 plasma:fractal -seed 7 "$work/small.png"
vips resize "$work/small.png" "$work/plan.tif[compression=jpeg,Q=90,tile]" 100 --kernel linear
vipsheader "$work/plan.tif"

# The cutting itself, against vips dzsave in turns.
"$bench_dir/bench_tile_cut" "$work/plan.tif" "$runs"

# The whole command, which also reads every pixel once to refuse a damaged picture, copies the
# picture and packs the project.
s=$(date +%s.%N)
"$cli" new --tiles --picture "$work/plan.tif" --out "$work/P.pf5" >/dev/null
e=$(date +%s.%N)
echo "plotforge-cli new --tiles: $(echo "$e - $s" | bc) s"

rm -f "$work/P.pf5"
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
new_kb=$(peak "$cli" new --picture "$work/plan.tif" --out "$work/P.pf5")
pub_kb=$(peak "$cli" publish "$work/P.pf5" "$work/out")
echo "peak memory: new $((new_kb / 1024)) MB, publish $((pub_kb / 1024)) MB (goal <= 400 MB)"
echo "published tiles: $(find "$work/out" -path '*tiles_files*' -type f | wc -l)"
