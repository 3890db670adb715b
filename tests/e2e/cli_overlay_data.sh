#!/usr/bin/env bash
# plotforge-cli import and export-data as a user runs them: the guide's example spreadsheet into
# a copy of a sample, a dry run that changes nothing, a file with errors that imports nothing
# (exit 1, line and field named) unless the mapping skips bad rows, and the export read back.
set -eu
cli="$1"; samples="$2"; example="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp "$samples/office-floor-plan-map.pf5" "$work/p.pf5"

"$cli" import --help | grep -q '^Usage: plotforge-cli import' || fail "import --help"
"$cli" export-data --help | grep -q '^Usage: plotforge-cli export-data' || fail "export-data --help"
"$cli" import "$work/p.pf5" >/dev/null 2>&1 && fail "import without a file accepted"
"$cli" import "$work/p.pf5" "$work/missing.csv" >/dev/null 2>&1 && fail "missing file accepted"

"$cli" export-data "$work/p.pf5" "$work/before.csv" >/dev/null
before=$(($(wc -l < "$work/before.csv")))

# The guessed mapping, printed, is the one the import uses.
"$cli" import "$work/p.pf5" "$example" --print-mapping > "$work/map.json"
grep -q '"Exhibitor": "name"' "$work/map.json" || fail "mapping not guessed: $(cat "$work/map.json")"

cp "$work/p.pf5" "$work/copy.pf5"
"$cli" import "$work/p.pf5" "$example" --mapping "$work/map.json" --dry-run | grep -q '^4 row(s) ready' || fail "dry run"
cmp -s "$work/p.pf5" "$work/copy.pf5" || fail "dry run changed the project"

"$cli" import "$work/p.pf5" "$example" --mapping "$work/map.json" | grep -q '^4 added, 0 updated' || fail "import"
"$cli" export-data "$work/p.pf5" "$work/after.csv" >/dev/null
after=$(($(wc -l < "$work/after.csv")))
# One line per booth: the line break inside a description became <br> in its infobox.
[ "$after" -eq $((before + 4)) ] || fail "export has $after lines, expected $((before + 4))"
grep -q 'Nordlicht Energie' "$work/after.csv" || fail "imported booth not exported"

# Errors: nothing imported, every bad line named.
printf 'name,x,y\nA,1,2\nB,1,abc\n' > "$work/bad.csv"
cp "$work/p.pf5" "$work/copy.pf5"
if "$cli" import "$work/p.pf5" "$work/bad.csv" 2> "$work/err.txt"; then fail "bad rows imported"; fi
grep -q "line 3: y 'abc' is not a number" "$work/err.txt" || fail "error text: $(cat "$work/err.txt")"
cmp -s "$work/p.pf5" "$work/copy.pf5" || fail "a refused import changed the project"
printf '{"columns": {"name": "name", "x": "x", "y": "y"}, "skip_bad_rows": true}' > "$work/skip.json"
"$cli" import "$work/p.pf5" "$work/bad.csv" --mapping "$work/skip.json" 2>/dev/null | grep -q '^1 added, 0 updated, 1 left out' \
  || fail "skip bad rows"
printf '{"columns": {"nme": "name"}}' > "$work/wrong.json"
if "$cli" import "$work/p.pf5" "$work/bad.csv" --mapping "$work/wrong.json" 2> "$work/err.txt"; then fail "wrong mapping accepted"; fi
grep -q 'column "nme" is not in the file' "$work/err.txt" || fail "mapping error text"

# GeoJSON out and in again, updating by id instead of adding.
"$cli" export-data "$work/p.pf5" "$work/all.geojson" >/dev/null
printf '{"columns": {"id": "id", "kind": "kind", "name": "name"}, "key": "id"}' > "$work/byid.json"
"$cli" import "$work/p.pf5" "$work/all.geojson" --mapping "$work/byid.json" | grep -Eq '^0 added, [1-9][0-9]* updated' \
  || fail "re-import by id"
echo ok
