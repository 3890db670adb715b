// Page runtime benchmark: a published page with 5,000 markers, 1,000 polygons of 50 vertices
// and 500 paths, from navigation until the map is drawn and the page idle, against a plain
// Leaflet page that draws the same objects with default options; then the time of one
// setMarkers call on that map, and the gzip size of what a published page downloads (payload.mjs).
// Then big maps (big_markers.mjs): 10,000 labelled markers dragged and zoomed, and a long curve.
// Usage: node page_bench.mjs [rounds] [--big-only]   (PF_INSTALL_DIR / PF_SOURCE_DIR as for the tests)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import { measurePayload, reportPayload } from './payload.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = process.env.PF_SOURCE_DIR || path.resolve(here, '../..');
const harness = await import(pathToFileURL(path.join(sourceDir, 'tests/runtime/harness.mjs')).href);
const { launch, makeSite, sampleDoc, systemDir, PROJECT_ID } = harness;
const rounds = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 5);
const bigOnly = process.argv.includes('--big-only');
const require = createRequire(path.join(sourceDir, 'runtime/package.json'));
const leafletDir = path.dirname(require.resolve('leaflet/dist/leaflet.js'));

// Deterministic geometry shared by both pages.
let seed = 12345;
const rnd = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const W = 170;
const H = 85;
const markers = [];
for (let i = 0; i < 5000; i++) markers.push([(rnd() - 0.5) * H * 1.9, (rnd() - 0.5) * W * 1.9]);
const polygons = [];
for (let i = 0; i < 1000; i++) {
  const cy = (rnd() - 0.5) * H * 1.8;
  const cx = (rnd() - 0.5) * W * 1.8;
  const r = 1 + rnd() * 3;
  const pts = [];
  for (let k = 0; k < 50; k++) {
    const a = (k / 50) * Math.PI * 2;
    const rr = r * (0.7 + 0.3 * rnd());
    pts.push([cy + Math.sin(a) * rr, cx + Math.cos(a) * rr]);
  }
  polygons.push(pts);
}
const paths = [];
for (let i = 0; i < 500; i++) {
  let y = (rnd() - 0.5) * H * 1.8;
  let x = (rnd() - 0.5) * W * 1.8;
  const pts = [];
  for (let k = 0; k < 10; k++) {
    pts.push([y, x]);
    y += (rnd() - 0.5) * 6;
    x += (rnd() - 0.5) * 6;
  }
  paths.push(pts);
}
const fmt = (n) => String(Math.round(n * 1e6) / 1e6);
const pointsText = (pts) => pts.map(([y, x]) => `${fmt(y)},${fmt(x)}`).join(' ');

function bigDoc() {
  const doc = sampleDoc();
  const m = doc.map;
  const style = m.marker['5'];
  m.marker = {};
  markers.forEach(([y, x], i) => {
    m.marker[i + 1] = { ...style, categoryid: 0, y, x, name: `M${i + 1}`, label: { ...style.label, text: '' } };
  });
  const poly = m.mappoly['6'];
  m.mappoly = {};
  polygons.forEach((pts, i) => { m.mappoly[i + 1] = { ...poly, categoryid: 0, link: undefined, points: pointsText(pts) }; });
  const line = m.mappath['4'];
  m.mappath = {};
  paths.forEach((pts, i) => { m.mappath[i + 1] = { ...line, infobox: undefined, points: pointsText(pts) }; });
  m.maplabel = {};
  m.mapcurve = {};
  m.maprect = {};
  m.mapcircle = {};
  return doc;
}

// The plain page: Leaflet's defaults, the same picture, the same objects.
function plainPage(dir, flat = false) {
  fs.mkdirSync(path.join(dir, 'plain/images'), { recursive: true });
  for (const f of ['leaflet.js', 'leaflet.css']) fs.copyFileSync(path.join(leafletDir, f), path.join(dir, 'plain', f));
  for (const f of fs.readdirSync(path.join(leafletDir, 'images'))) {
    fs.copyFileSync(path.join(leafletDir, 'images', f), path.join(dir, 'plain/images', f));
  }
  const data = JSON.stringify({ markers, polygons, paths });
  fs.writeFileSync(path.join(dir, 'plain/data.js'), `window.BENCH=${data};`);
  const name = flat ? 'flat.html' : 'index.html';
  fs.writeFileSync(path.join(dir, 'plain', name), `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="leaflet.css"></head><body style="margin:0">${flat ? '<script>L_DISABLE_3D = true;</script>' : ''}
<div id="map" style="width:800px;height:400px"></div>
<script src="leaflet.js"></script><script src="data.js"></script>
<script>
var map = L.map('map', { crs: L.CRS.Simple, minZoom: -2 });
var b = [[-85, -170], [85, 170]];
var img = L.imageOverlay('../picture.svg', b).addTo(map);
map.fitBounds(b);
BENCH.markers.forEach(function (p) { L.marker(p).addTo(map); });
BENCH.polygons.forEach(function (p) { L.polygon(p).addTo(map); });
BENCH.paths.forEach(function (p) { L.polyline(p).addTo(map); });
img.once('load', function () { window.__ready = true; });
</script></body></html>`);
  return pathToFileURL(path.join(dir, 'plain', name)).href;
}

// From navigation start until the map is drawn and the main thread is idle.
async function timeLoad(browser, url, readyExpr) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(readyExpr, null, { timeout: 120000 });
  const t = await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => requestIdleCallback(() => resolve(performance.now()))));
  }));
  await context.close();
  return t;
}

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s[Math.floor(s.length / 2)];
};

if (bigOnly) {
  const { runBigMarkers } = await import('./big_markers.mjs');
  await runBigMarkers({ harness, leafletDir, rounds });
  process.exit(0);
}

const site = makeSite(bigDoc(), { withEditor: false });
const plainUrl = plainPage(site.dir);
// A second reference: plain Leaflet without 3D transforms, which spares it the thousands of
// compositing layers that make its default markers slow to draw without a GPU.
const flatUrl = plainPage(site.dir, true);
const browser = await launch();
try {
  const ours = [];
  const plain = [];
  const flat = [];
  for (let i = 0; i < rounds; i++) {
    plain.push(await timeLoad(browser, plainUrl, () => window.__ready === true));
    flat.push(await timeLoad(browser, flatUrl, () => window.__ready === true));
    ours.push(await timeLoad(browser, site.url(), () => !!document.querySelector('[data-zc-ready="1"]')));
  }
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 } });
  const page = await context.newPage();
  await page.goto(site.url(), { timeout: 120000 });
  await page.waitForFunction(() => !!document.querySelector('[data-zc-ready="1"]'), null, { timeout: 120000 });
  const setTimes = await page.evaluate((U) => {
    const times = [];
    for (let i = 0; i < 200; i++) {
      const arg = `{"usermap":${U},"marker":{"${1 + (i % 50)}":{"categoryid":0,"y":"${(i % 20) - 10}","x":"${(i % 30) - 15}","name":"M","icon":{"type":"local","path":"mapicons/dot.svg","width":"16px","height":"16px","anchorx":"-8px","anchory":"-8px"},"label":{"text":"Label ${i}","position":"right","offsetX":"0px","offsetY":"0px","style":{"fontSize":"12px","fontColor":"#000000","fontFamily":"Arial","fontStyle":"normal","fontWeight":"normal","shadowColor":"#FFFFFF","shadowOpacity":0.7}}}}}`;
      const t0 = performance.now();
      window.zorvocustom.setMarkers(JSON.parse(arg));
      times.push(performance.now() - t0);
    }
    return times;
  }, PROJECT_ID);
  await context.close();

  const mo = median(ours);
  const mp = median(plain);
  console.log(`objects: ${markers.length} markers, ${polygons.length} polygons x 50 vertices, ${paths.length} paths; ${rounds} rounds, ${os.cpus().length} cores`);
  console.log(`navigation to drawn and idle: ours ${mo.toFixed(0)} ms, plain Leaflet ${mp.toFixed(0)} ms, ratio ${(mo / mp).toFixed(2)} (goal <= 1.5)`);
  console.log(`  ours  ${ours.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`  plain ${plain.map((t) => t.toFixed(0)).join(' ')}`);
  const mf = median(flat);
  console.log(`  plain Leaflet without 3D transforms ${mf.toFixed(0)} ms, ratio ours/that ${(mo / mf).toFixed(2)}: ${flat.map((t) => t.toFixed(0)).join(' ')}`);
  const sorted = [...setTimes].sort((a, b) => a - b);
  console.log(`one setMarkers on that map: median ${median(setTimes).toFixed(3)} ms, 95th percentile ${sorted[Math.floor(sorted.length * 0.95)].toFixed(3)} ms, max ${sorted[sorted.length - 1].toFixed(3)} ms (goal < 2 ms)`);
  reportPayload(measurePayload(sourceDir, systemDir));
} finally {
  await browser.close();
  site.cleanup();
}

const { runBigMarkers } = await import('./big_markers.mjs');
await runBigMarkers({ harness, leafletDir, rounds });
