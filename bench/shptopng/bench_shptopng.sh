#!/usr/bin/env bash
# Times the shapefile converter (plotforge-cli shp2png, which loads libShpToPng.so) against
# GDAL's gdal_rasterize on the same shapefiles at the same picture size, in one run.
# Usage: bash <build>/bench/bench_shptopng.sh [RUNS]    (default 5 runs each, median shown)
# Installs Debian's gdal-bin first when gdal_rasterize is missing.
set -euo pipefail

bench_dir="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "$bench_dir/.." && pwd)"
cli="$build_dir/Plotforge/plotforge-cli"
data="${PF_SHARED_DATA_DIR:-@PF_SHARED_DATA_DIR@}/shapefiles"
runs="${1:-5}"

if ! command -v gdal_rasterize >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends gdal-bin >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench_dir/shptopng_make_grid" "$work/grid_200k" 500 400

now() { date +%s.%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

run_case() {
  local label="$1" shp="$2" w="$3" h="$4"
  local layer ours=() gdal=() t0 t1
  layer="$(basename "$shp" .shp)"
  for ((i = 0; i < runs; i++)); do
    # Alternate the two so that a busy machine hurts both alike.
    t0=$(now)
    "$cli" shp2png "$shp" "$work/ours.png" --width "$w" --height "$h" >/dev/null 2>&1
    t1=$(now)
    ours+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    t0=$(now)
    gdal_rasterize -q -burn 159 -burn 198 -burn 6 -ot Byte -init 0 -ts "$w" "$h" -l "$layer" \
      "$shp" "$work/gdal.tif" >/dev/null 2>&1
    t1=$(now)
    gdal+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    rm -f "$work/gdal.tif"
  done
  printf '%-34s %5dx%-5d  shp2png %7.3f s   gdal_rasterize %7.3f s\n' "$label" "$w" "$h" \
    "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${gdal[@]}" | median)"
}

echo "median of $runs runs, wall time per process (start-up included)"
run_case "nj_counties (194,924 points)" "$data/nj_counties_many_vertices.shp" 640 480
run_case "nj_counties (194,924 points)" "$data/nj_counties_many_vertices.shp" 2000 3800
run_case "world_tm_borders (246 shapes)" "$data/world_tm_borders.shp" 1920 1080
run_case "synthetic 200,000 polygons" "$work/grid_200k.shp" 640 480
run_case "synthetic 200,000 polygons" "$work/grid_200k.shp" 4000 3200
