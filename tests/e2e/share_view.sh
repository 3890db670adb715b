#!/usr/bin/env bash
# Share end to end with the real programs: the sharing service on a free loopback port,
# plotforge-cli new and share, then the view link opened in headless Chromium, which must draw
# the map from the service without a script error inside the sandbox the service serves it in.
# Then a page uploaded by a stranger runs in the same browser: its script must neither read
# the first share nor get anything into the service's API.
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
headers="$(curl -fsS -D - -o /dev/null "$fixed")"
echo "$headers" | grep -qi '^Content-Security-Policy: sandbox allow-scripts allow-popups allow-popups-to-escape-sandbox' \
  || { echo "shared page served without its sandbox"; echo "$headers"; exit 1; }
echo "$headers" | grep -qi '^X-Content-Type-Options: nosniff' || { echo "no nosniff"; exit 1; }

# The stranger: an upload of his own (the editor's way, without a browser), holding a page
# whose script knows the first share's address and his own upload's secret.
ticket="$(curl -fsS "$service/_api/getUploadId/")"
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$ticket" "$1"; }
id="$(field UploadId)"; hash="$(field UrlHash)"; secret="$(field UploadSecret)"
before="$(curl -fsS "$fixed" | sha256sum)"
cat >"$work/evil.html" <<HTML
<!doctype html><html><head><title>evil</title></head><body><pre id="out">pending</pre><script>
const results = {};
function form(path) {
  const f = new FormData();
  f.append('UploadId', '$id'); f.append('UploadPath', path); f.append('UploadSecret', '$secret');
  f.append('UploadFile', new Blob(['<script>alert(1)<\/script>'], {type: 'text/html'}), path);
  return f;
}
async function attempt(name, run) {
  try { results[name] = await run(); } catch (e) { results[name] = 'blocked'; }
}
(async () => {
  await attempt('read', async () => { const r = await fetch('$fixed'); return 'read ' + r.status + ' ' + (await r.text()).length; });
  await attempt('overwrite', async () => { const r = await fetch('$service/_api/upload/', {method: 'POST', body: form('zorvocustom.html')}); return 'status ' + r.status; });
  await attempt('post', async () => { const r = await fetch('$service/_api/upload/', {method: 'POST', body: form('frompage.html')}); return 'status ' + r.status; });
  await attempt('blind', async () => { await fetch('$service/_api/upload/', {method: 'POST', mode: 'no-cors', body: form('blind.html')}); return 'sent'; });
  await attempt('beacon', async () => navigator.sendBeacon('$service/_api/upload/', form('beacon.html')) ? 'queued' : 'refused');
  await attempt('newid', async () => { const r = await fetch('$service/_api/getUploadId/'); return 'status ' + r.status + ' ' + await r.text(); });
  await attempt('storage', async () => { localStorage.setItem('k', 'v'); return 'open'; });
  await attempt('cookie', async () => { document.cookie = 'k=v'; return 'open ' + document.cookie; });
  await new Promise(done => setTimeout(done, 500));
  document.getElementById('out').textContent = JSON.stringify(results);
})();
</script></body></html>
HTML
curl -fsS -H "X-Upload-Secret: $secret" -F "UploadId=$id" -F "UploadPath=evil.html" \
  -F "UploadFile=@$work/evil.html;type=text/html" "$service/_api/upload/" >/dev/null
evil="$service/view/$id/$hash/evil.html"
dom="$(timeout 90 chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
  --disable-component-update --no-first-run --user-data-dir="$work/chromium2" \
  --virtual-time-budget=8000 --dump-dom "$evil" 2>"$work/console2.log")"
out="$(echo "$dom" | sed -n 's|.*<pre id="out">\(.*\)</pre>.*|\1|p')"
echo "stranger's page: $out"
python3 - "$out" <<'PY' || { echo "the stranger's page got through"; exit 1; }
import json, sys
r = json.loads(sys.argv[1].replace('&quot;', '"').replace('&amp;', '&'))
assert r['read'] == 'blocked', r
for key in ('overwrite', 'post', 'newid'):
    assert r[key] == 'blocked' or r[key].startswith('status 403'), (key, r)
assert r['storage'] == 'blocked', r
PY
# Nothing the page sent reached the service, with or without the upload's secret.
for path in frompage.html blind.html beacon.html zorvocustom.html; do
  code="$(curl -s -o /dev/null -w '%{http_code}' "$service/view/$id/$hash/$path")"
  [ "$code" = 404 ] || { echo "the stranger's page stored $path ($code)"; exit 1; }
done
[ "$(curl -fsS "$fixed" | sha256sum)" = "$before" ] || { echo "the first share changed"; exit 1; }
echo ok
