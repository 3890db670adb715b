// The published page of a 5,000 x 3,500 picture, tiled, against today's single-picture page of the
// same picture (its box the picture's size, the picture drawn whole), in turns within one run,
// from file:// in headless Chromium: time until the page says it is drawn (goal: tiled at most 0.5
// of the single picture's), and the bytes a phone (390 x 844) loads to show the whole map (goal: at
// most 10 % of the picture file).
// Usage: node tiles_page.mjs [RUNS]   (default 7)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, sourceDir } from '../../tests/runtime/harness.mjs';

const installDir = process.env.PF_INSTALL_DIR || path.join(sourceDir, 'build/Plotforge');
const cli = path.join(installDir, 'plotforge-cli');
const runs = Number(process.argv[2] || 7);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zc tiles bench '));
const picture = path.join(dir, 'hall.jpg');
execFileSync('convert', ['-size', '250x175', '-seed', '3', 'plasma:fractal', path.join(dir, 'small.png')]);
execFileSync('vips', ['resize', path.join(dir, 'small.png'), `${picture}[Q=90]`, '20', '--kernel', 'linear']);
execFileSync(cli, ['new', '--picture', picture, '--out', path.join(dir, 'P.pf5')]);
const tiled = path.join(dir, 'tiled');
execFileSync(cli, ['publish', path.join(dir, 'P.pf5'), tiled]);

// The same publication as a single-picture page.
const single = path.join(dir, 'single');
fs.cpSync(tiled, single, { recursive: true });
const dataName = fs.readdirSync(single).find((n) => /^zorvocustomusermap_\d+\.js$/.test(n));
const raw = fs.readFileSync(path.join(single, dataName), 'utf8');
const doc = JSON.parse(raw.slice('zorvocustom.initUserMap('.length, -2));
delete doc.map.tiles;
doc.div.style.width = '5000px';
doc.div.style.height = '3500px';
fs.writeFileSync(path.join(single, dataName), `zorvocustom.initUserMap(${JSON.stringify(doc)});`);

const browser = await launch();
async function drawn(folder, viewport, touch = false, pageName = 'zorvocustom.html') {
  const context = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch });
  const page = await context.newPage();
  let bytes = 0;
  let tileBytes = 0;
  page.on('requestfinished', async (r) => {
    const s = await r.sizes().catch(() => null);
    if (!s) return;
    bytes += s.responseBodySize;
    if (r.url().includes('/tiles_files/')) tileBytes += s.responseBodySize;
  });
  await page.goto(pathToFileURL(path.join(folder, pageName)).href, { waitUntil: 'commit' });
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'), null, { polling: 'raf' });
  const ms = await page.evaluate(() => performance.now());
  await new Promise((r) => setTimeout(r, 200));
  await context.close();
  return { ms, bytes, tileBytes };
}

const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const t = [];
const s = [];
for (let i = 0; i < runs; i++) {
  t.push((await drawn(tiled, { width: 1280, height: 900 })).ms);
  s.push((await drawn(single, { width: 1280, height: 900 })).ms);
}
console.log(`first paint, tiled:  ${t.map((x) => x.toFixed(0)).join(' ')} ms (median ${median(t).toFixed(0)})`);
console.log(`first paint, single: ${s.map((x) => x.toFixed(0)).join(' ')} ms (median ${median(s).toFixed(0)})`);
console.log(`ratio: ${(median(t) / median(s)).toFixed(2)} (goal <= 0.5)`);
const phone = await drawn(tiled, { width: 390, height: 844 }, true, 'zorvocustom_responsive.html');
const size = fs.statSync(picture).size;
console.log(`phone: ${phone.bytes} bytes loaded (${phone.tileBytes} of them tiles), picture file ${size} bytes: `
  + `${((phone.bytes / size) * 100).toFixed(1)} % with the page's scripts, ${((phone.tileBytes / size) * 100).toFixed(1)} % tiles (goal <= 10 %)`);
await browser.close();
fs.rmSync(dir, { recursive: true, force: true });
