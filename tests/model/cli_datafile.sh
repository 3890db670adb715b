#!/usr/bin/env bash
# plotforge-cli datafile: rewrite through the document model, refusal of broken documents
# without leaving an output file, and the script form of single items.
set -eu
cli="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# Keeps Qt's note about a missing runtime folder out of the error output being checked.
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }

printf 'zorvocustom.initUserMap({"id":5,"map":{"marker":{"12":{"name":"a\\"b","link":"x","link_target":"_blank"},"3":{}},"maptitle":{"text":"T"}}});' > "$tmp/in.js"

"$cli" datafile rewrite "$tmp/in.js" "$tmp/out.js" || fail "rewrite exit status"
head -c 32 "$tmp/out.js" | grep -q '^zorvocustom.initUserMap({"id":5,' || fail "compact head"
[ "$(tail -c 3 "$tmp/out.js")" = '});' ] || fail "frame end"
[ "$(tr -dc '\r\n' < "$tmp/out.js" | wc -c)" = 0 ] || fail "compact output has line breaks"
grep -q '"marker":{"12":{' "$tmp/out.js" || fail "list order"

# A rewrite of a rewrite gives the same bytes.
"$cli" datafile rewrite "$tmp/out.js" "$tmp/out2.js"
cmp -s "$tmp/out.js" "$tmp/out2.js" || fail "rewrite not stable"

"$cli" datafile rewrite "$tmp/in.js" "$tmp/ind.js" --indented
[ "$(head -c 31 "$tmp/ind.js" | tail -c 7 | od -An -tx1 | tr -d ' \n')" = "7b0d0a20202269" ] ||
  fail "indented form does not open with CRLF and two blanks"
"$cli" datafile rewrite "$tmp/ind.js" "$tmp/back.js"
cmp -s "$tmp/out.js" "$tmp/back.js" || fail "indented form does not read back equal"

# A document that fails as a whole: one line, non-zero status, no output file.
printf 'zorvocustom.initUserMap({"map":{"marker":{"abc":{}}}});' > "$tmp/bad.js"
if "$cli" datafile rewrite "$tmp/bad.js" "$tmp/bad-out.js" 2> "$tmp/err.txt"; then fail "broken document accepted"; fi
[ ! -e "$tmp/bad-out.js" ] || fail "output file written for a failed load"
[ "$(wc -l < "$tmp/err.txt")" = 1 ] || fail "error is not one line: $(cat "$tmp/err.txt")"
if "$cli" datafile rewrite "$tmp/missing.js" "$tmp/m-out.js" 2>/dev/null; then fail "missing input accepted"; fi
[ ! -e "$tmp/m-out.js" ] || fail "output file written for a missing input"

# A data file that is not one complete document is refused with the place of the damage, and
# nothing is written: never read as an empty map.
printf 'zorvocustom.initUserMap({"id":5,' > "$tmp/cut.js"
if "$cli" datafile rewrite "$tmp/cut.js" "$tmp/cut-out.js" 2> "$tmp/cut-err.txt"; then fail "cut JSON accepted"; fi
[ ! -e "$tmp/cut-out.js" ] || fail "output file written for cut JSON"
grep -q "the map data is damaged: the text ends inside the document, at byte 32" "$tmp/cut-err.txt" ||
  fail "cut input not reported: $(cat "$tmp/cut-err.txt")"
# Neither is a file that is no data file at all.
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde' > "$tmp/pic.png"
if "$cli" datafile rewrite "$tmp/pic.png" "$tmp/pic-out.js" 2> "$tmp/pic-err.txt"; then fail "picture accepted"; fi
grep -q "the map data is damaged" "$tmp/pic-err.txt" || fail "picture input not reported"
"$cli" datafile rewrite "$tmp/in.js" "$tmp/quiet.js" 2> "$tmp/quiet-err.txt"
[ ! -s "$tmp/quiet-err.txt" ] || fail "readable input gave a message: $(cat "$tmp/quiet-err.txt")"

# Script forms.
out="$("$cli" datafile script "$tmp/in.js" marker 3)"
case "$out" in '"3":{"categoryid":0,"y":"0","x":"0","name":"","icon":{"type":"local",'*) ;; *) fail "marker script form: $out" ;; esac
out="$("$cli" datafile script "$tmp/in.js" marker 12)"
case "$out" in *'"name":"a\"b",'*'"link":"x","link_target":"_blank"}') ;; *) fail "marker 12 script form: $out" ;; esac
out="$("$cli" datafile script "$tmp/in.js" maptitle)"
case "$out" in '"maptitle":{"text":"T",'*) ;; *) fail "title script form: $out" ;; esac
if "$cli" datafile script "$tmp/in.js" marker 99 2>/dev/null; then fail "unknown id accepted"; fi
if "$cli" datafile script "$tmp/in.js" nokind 1 2>/dev/null; then fail "unknown kind accepted"; fi
echo ok
