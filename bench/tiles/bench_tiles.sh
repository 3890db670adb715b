#!/usr/bin/env bash
# Cuts the tiles of one 20,000 x 15,000 (300 MP) picture with plotforge-cli and with
# `vips dzsave` (same layout, tile size and quality), in turns within one run, and prints the
# ratio of the medians (goal: at most 1.2); then the peak memory of `new` and `publish` of that
# picture (goal: at most 400 MB each).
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

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

ours=()
theirs=()
for i in $(seq 1 "$runs"); do
  rm -rf "$work/dz" "$work/P.pf5"
  mkdir "$work/dz"
  theirs+=("$(seconds vips dzsave "$work/plan.tif" "$work/dz/tiles" --layout dz --overlap 0 --tile-size 256 \
    --depth onetile --suffix '.jpg[Q=85,strip]')")
  # `new --tiles` cuts the tiles once (and copies and packs the picture, which costs little).
  ours+=("$(seconds "$cli" new --tiles --picture "$work/plan.tif" --out "$work/P.pf5")")
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_theirs=$(printf '%s\n' "${theirs[@]}" | median)
echo "tiles, plotforge-cli new --tiles: ${ours[*]} s (median $m_ours)"
echo "tiles, vips dzsave:               ${theirs[*]} s (median $m_theirs)"
echo "ratio: $(echo "scale=2; $m_ours / $m_theirs" | bc) (goal <= 1.2)"

rm -f "$work/P.pf5"
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
new_kb=$(peak "$cli" new --picture "$work/plan.tif" --out "$work/P.pf5")
pub_kb=$(peak "$cli" publish "$work/P.pf5" "$work/out")
echo "peak memory: new $((new_kb / 1024)) MB, publish $((pub_kb / 1024)) MB (goal <= 400 MB)"
echo "published tiles: $(find "$work/out" -path '*tiles_files*' -type f | wc -l)"
