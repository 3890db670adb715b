#!/usr/bin/env bash
# Share end to end with the real programs: the sharing service on a free loopback port,
# plotforge-cli new and share, then the view link opened in headless Chromium, which must draw
# the map from the service without a script error.
set -eu
bin="$1"
work="$(mktemp -d)"
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/plotforge-share-server" --port 0 --data "$work/service" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q 'listening on' "$work/server.log" && break; sleep 0.1; done
service="$(sed -n 's|.*listening on \(http://[^/]*\)/.*|\1|p' "$work/server.log")"
[ -n "$service" ] || { echo "service did not start"; cat "$work/server.log"; exit 1; }

python3 - "$work/picture.png" <<'PY'
import struct, sys, zlib
w, h = 240, 160
rows = b''.join(b'\x00' + bytes((40, 120, 200)) * w for _ in range(h))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PY
"$bin/plotforge-cli" new --picture "$work/picture.png" --out "$work/map.pf5" >/dev/null
links="$("$bin/plotforge-cli" share "$work/map.pf5" --service "$service" --title 'Shared <map>')"
fixed="$(echo "$links" | sed -n 1p)"
case "$fixed" in "$service"/view/*/zorvocustom.html) ;; *) echo "unexpected link: $links"; exit 1 ;; esac

curl -fsS "$fixed" | grep -q '<title>Shared &lt;map&gt;</title>' || { echo "shared page without the escaped title"; exit 1; }
dom="$(timeout 90 chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
  --disable-component-update --no-first-run --user-data-dir="$work/chromium" \
  --virtual-time-budget=5000 --enable-logging=stderr --v=0 --dump-dom "$fixed" 2>"$work/console.log")"
echo "$dom" | grep -q 'leaflet-container' || { echo "no map drawn"; tail -20 "$work/console.log"; exit 1; }
if grep -E 'Uncaught|CONSOLE.*(Error|error)' "$work/console.log"; then echo "script errors"; exit 1; fi
echo ok
