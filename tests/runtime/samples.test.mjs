// Two installed sample projects, published by plotforge-cli and opened from file:// as a
// visitor would: no script errors, the picture and every icon drawn, and pointing at a region
// opens its infobox (with its photo, where the sample has photos).
// PF_SCREENSHOT_DIR=<folder> keeps a picture of each page with its infobox open.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openMap, systemDir } from './harness.mjs';

const installDir = path.dirname(path.dirname(systemDir));
const cli = path.join(installDir, 'plotforge-cli');
let browser;
let work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'pf samples '));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

function publish(sample) {
  const target = path.join(work, sample);
  execFileSync(cli, ['publish', path.join(systemDir, 'samples', `${sample}.pf5`), target], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, stdio: ['ignore', 'pipe', 'pipe'],
  });
  const dataFile = fs.readdirSync(target).find((f) => /^zorvocustomusermap_\d+\.js$/.test(f));
  const text = fs.readFileSync(path.join(target, dataFile), 'utf8');
  return { target, doc: JSON.parse(text.slice('zorvocustom.initUserMap('.length, -2)) };
}

// A point a quarter into the bounding box of an area's vertices (clear of a centred label).
function inside(points) {
  const pts = points.split(' ').map((p) => p.split(',').map(Number));
  const ys = pts.map((p) => p[0]), xs = pts.map((p) => p[1]);
  const [y0, y1, x0, x1] = [Math.min(...ys), Math.max(...ys), Math.min(...xs), Math.max(...xs)];
  return [y1 - (y1 - y0) / 4, x0 + (x1 - x0) / 4];
}

const cases = [
  { sample: 'house-plans-with-photos', list: 'mappoly', name: 'Kitchen', photo: true },
  { sample: 'world-map', list: 'mappoly', name: 'Brazil', photo: false, centre: true },
];

for (const c of cases) {
  test(`the published ${c.sample} shows its picture and icons and opens the infobox of ${c.name}`, async () => {
    const { target, doc } = publish(c.sample);
    const view = await openMap(browser, pathToFileURL(path.join(target, 'zorvocustom.html')).href, {
      viewport: { width: 1700, height: 1150 },
    });
    const state = await view.page.evaluate(() => {
      const img = document.querySelector('.leaflet-image-layer');
      return {
        picture: !!img && img.complete && img.naturalWidth > 0,
        broken: [...document.images].filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.src),
        overlays: document.querySelectorAll('.zc-map svg path, .zc-marker, .zc-maplabel').length,
      };
    });
    assert.equal(state.picture, true);
    assert.deepEqual(state.broken, []);
    assert.ok(state.overlays > 10, `overlays drawn: ${state.overlays}`);

    const item = Object.values(doc.map[c.list]).find((i) => i.name === c.name);
    assert.ok(item, `${c.name} is in the sample`);
    const pts = item.points.split(' ').map((p) => p.split(',').map(Number));
    const [lat, lng] = c.centre
      ? [pts.reduce((s, p) => s + p[0], 0) / pts.length, pts.reduce((s, p) => s + p[1], 0) / pts.length]
      : inside(item.points);
    const p = await view.page.evaluate(([a, b]) => {
      const r = document.querySelector('.zc-map').getBoundingClientRect();
      const q = window.zorvocustom.getMap().map.latLngToContainerPoint([a, b]);
      return { x: r.left + q.x, y: r.top + q.y };
    }, [lat, lng]);
    await view.page.mouse.move(p.x - 20, p.y - 20);
    await view.page.mouse.move(p.x, p.y, { steps: 5 });
    await view.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
    const box = await view.page.evaluate(() => {
      const el = document.querySelector('.zc-infobox');
      const img = el.querySelector('img');
      return { text: el.textContent, photo: img ? img.complete && img.naturalWidth > 0 : null };
    });
    assert.match(box.text, new RegExp(c.name));
    assert.equal(box.photo, c.photo ? true : null);
    const shots = process.env.PF_SCREENSHOT_DIR;
    if (shots) await view.page.screenshot({ path: path.join(shots, `sample_${c.sample}.png`) });
    assert.deepEqual(view.errors, []);
    await view.context.close();
  });
}
