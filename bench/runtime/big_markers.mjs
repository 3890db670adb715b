// Big maps: 10,000 labelled markers against 100 of the same markers and against plain Leaflet
// drawing the same 10,000 (each label inside its marker's element, as ours are), in one run:
// load to idle, one drag of 10 steps, one zoom step. Then a 50,000-point curve against a plain
// polyline through the same points.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function runBigMarkers({ harness, leafletDir, rounds }) {
  const { launch, makeSite, sampleDoc, PROJECT_ID } = harness;
  let seed = 777;
  const rnd = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const points = [];
  for (let i = 0; i < 10000; i++) points.push([(rnd() - 0.5) * 85 * 1.9, (rnd() - 0.5) * 170 * 1.9]);

  const docWith = (n) => {
    const doc = sampleDoc();
    const m = doc.map;
    const style = m.marker['5'];
    m.marker = {};
    points.slice(0, n).forEach(([y, x], i) => {
      m.marker[i + 1] = { ...style, categoryid: 0, y, x, name: `M${i + 1}`, label: { ...style.label, text: `Place ${i + 1}`, position: 'right' } };
    });
    for (const k of ['maplabel', 'mappath', 'mappoly', 'maprect', 'mapcurve', 'mapcircle', 'maplegend']) m[k] = {};
    m.zoom_setting.maxzoomlevel = 8;
    return doc;
  };
  const big = makeSite(docWith(10000), { withEditor: false });
  const small = makeSite(docWith(100), { withEditor: false });

  // Plain Leaflet: the same picture and markers, a divIcon holding the icon and its label.
  const plainDir = path.join(big.dir, 'plainmarkers');
  fs.mkdirSync(plainDir, { recursive: true });
  for (const f of ['leaflet.js', 'leaflet.css']) fs.copyFileSync(path.join(leafletDir, f), path.join(plainDir, f));
  fs.writeFileSync(path.join(plainDir, 'data.js'), `window.BENCH=${JSON.stringify(points)};`);
  const plainPage = (flat) => `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="leaflet.css">
<style>.lbl{white-space:pre;position:absolute;left:11px;top:-7px;font:12px Arial;color:#000;text-shadow:0 0 3px #fff}</style></head>
<body style="margin:0">${flat ? '<script>L_DISABLE_3D = true;</script>' : ''}<div id="map" style="width:800px;height:400px"></div>
<script src="leaflet.js"></script><script src="data.js"></script>
<script>
var map = L.map('map', { crs: L.CRS.Simple, minZoom: -2, maxZoom: 8 });
var b = [[-85, -170], [85, 170]];
var img = L.imageOverlay('../picture.svg', b).addTo(map);
map.fitBounds(b);
BENCH.forEach(function (p, i) {
  L.marker(p, { icon: L.divIcon({ className: '', iconSize: [16, 16], iconAnchor: [8, 8],
    html: '<img src="../mapicons/dot.svg" width="16" height="16"><span class="lbl">Place ' + (i + 1) + '</span>' }) }).addTo(map);
});
img.once('load', function () { window.__ready = true; });
</script></body></html>`;
  fs.writeFileSync(path.join(plainDir, 'index.html'), plainPage(false));
  fs.writeFileSync(path.join(plainDir, 'flat.html'), plainPage(true));
  const plainUrl = pathToFileURL(path.join(plainDir, 'index.html')).href;
  const flatUrl = pathToFileURL(path.join(plainDir, 'flat.html')).href;

  const ourReady = () => !!document.querySelector('[data-zc-ready="1"]');
  const plainReady = () => window.__ready === true;
  const pages = [
    { name: 'ours, 10,000 markers', url: big.url(), ready: ourReady, ours: true },
    { name: 'ours, 100 markers', url: small.url(), ready: ourReady, ours: true },
    { name: 'plain Leaflet, 10,000 markers', url: plainUrl, ready: plainReady, ours: false },
    // Plain Leaflet without 3D transforms: spared one compositing layer per marker.
    { name: 'plain Leaflet without 3D, 10,000 markers', url: flatUrl, ready: plainReady, ours: false },
  ];

  const loadBefore = os.loadavg();
  const browser = await launch();
  const results = new Map(pages.map((p) => [p.name, { load: [], drag: [], zoom: [] }]));
  try {
    for (let r = 0; r < rounds; r++) {
      for (const p of pages) {
        const res = results.get(p.name);
        const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
        const page = await context.newPage();
        await page.goto(p.url, { waitUntil: 'load', timeout: 180000 });
        await page.waitForFunction(p.ready, null, { timeout: 180000 });
        res.load.push(await page.evaluate(() => new Promise((resolve) => {
          requestAnimationFrame(() => requestAnimationFrame(() => requestIdleCallback(() => resolve(performance.now()))));
        })));
        // A drag of 10 steps over the picture, until the frame after the pointer is let go.
        const t0 = await page.evaluate(() => performance.now());
        await page.mouse.move(500, 300);
        await page.mouse.down();
        for (let i = 1; i <= 10; i++) {
          await page.mouse.move(500 - i * 15, 300 - i * 6);
          await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
        }
        await page.mouse.up();
        const t1 = await page.evaluate(() => new Promise((resolve) => {
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())));
        }));
        res.drag.push(t1 - t0);
        // One animated zoom step, until it has settled and the next frame is drawn.
        res.zoom.push(await page.evaluate((ours) => new Promise((resolve) => {
          const map = ours ? window.zorvocustom.getMap().map : window.map;
          const s = performance.now();
          map.once('zoomend', () => {
            requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - s)));
          });
          map.setZoom(map.getZoom() + 1);
        }), p.ours));
        await context.close();
      }
    }

    // A 50,000-point curve against a plain polyline through the same points, on our page.
    const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
    const page = await context.newPage();
    await page.goto(small.url(), { timeout: 180000 });
    await page.waitForFunction(ourReady, null, { timeout: 180000 });
    const curve = await page.evaluate(([U, n, reps]) => {
      const pts = [];
      for (let i = 0; i < n; i++) {
        const t = i / (n - 1);
        pts.push(`${(Math.sin(t * 60) * 30 + Math.sin(t * 997) * 2).toFixed(5)},${(t * 320 - 160).toFixed(5)}`);
      }
      const text = pts.join(' ');
      const style = { stroke: '#AA0000', strokeWidth: '2', strokeOpacity: '1', strokeDasharray: 'none', arrowStartType: 0, arrowEndType: 1 };
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const time = async (call, kind) => {
        const times = [];
        for (let i = 0; i < reps; i++) {
          const s = performance.now();
          window.zorvocustom[call]({ usermap: U, [kind]: { 900: { categoryid: 0, name: 'Long', points: text, style } } });
          await frame();
          times.push(performance.now() - s);
          window.zorvocustom[call.replace('set', 'del')]({ usermap: U, id: 900 });
          await frame();
        }
        times.sort((a, b) => a - b);
        return times[Math.floor(times.length / 2)];
      };
      return Promise.all([]).then(async () => ({ curve: await time('setMapCurves', 'mapcurve'), line: await time('setMapPaths', 'mappath') }));
    }, [PROJECT_ID, 50000, Math.max(3, rounds)]);
    await context.close();

    const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
    const m = (name, key) => median(results.get(name)[key]);
    const [bigName, smallName, plainName, flatName] = pages.map((p) => p.name);
    console.log(`big maps: 10,000 labelled markers against 100 and against plain Leaflet; ${rounds} rounds`);
    for (const key of ['load', 'drag', 'zoom']) {
      const what = { load: 'navigation to drawn and idle', drag: 'one drag of 10 steps', zoom: 'one zoom step until settled' }[key];
      console.log(`  ${what}: 10,000 ${m(bigName, key).toFixed(0)} ms, 100 ${m(smallName, key).toFixed(0)} ms, plain Leaflet 10,000 ${m(plainName, key).toFixed(0)} ms (without 3D ${m(flatName, key).toFixed(0)} ms); ratio to 100 ${(m(bigName, key) / m(smallName, key)).toFixed(2)}, to plain ${(m(bigName, key) / m(plainName, key)).toFixed(2)} (without 3D ${(m(bigName, key) / m(flatName, key)).toFixed(2)})`);
    }
    console.log('  goals: drag within 3x of 100 markers and never slower than plain Leaflet; zoom within 2x of plain Leaflet');
    for (const p of pages) {
      const r = results.get(p.name);
      console.log(`  raw, ${p.name}: ${['load', 'drag', 'zoom'].map((k) => `${k} ${r[k].map((t) => t.toFixed(0)).join(' ')}`).join('; ')}`);
    }
    const la = (a) => a.map((x) => x.toFixed(2)).join(' ');
    console.log(`  load average (1, 5, 15 min) before ${la(loadBefore)}, after ${la(os.loadavg())}; ${os.cpus().length} cores`);
    console.log(`50,000-point curve drawn: ${curve.curve.toFixed(0)} ms, plain polyline ${curve.line.toFixed(0)} ms, ratio ${(curve.curve / curve.line).toFixed(2)} (goal <= 2)`);
  } finally {
    await browser.close();
    big.cleanup();
    small.cleanup();
  }
}
