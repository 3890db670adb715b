// Big pictures as deep-zoom tiles, end to end: a 20,000 x 15,000 TIFF made here, a project made
// and published by the command-line tool, the published page opened from file:// in Chromium.
// The page asks only for the tiles in view, uses the full-size level near 1:1, and markers stay
// on the pixels they were placed on at every zoom; a phone shows the map too.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, sourceDir, sampleDoc, makeSite, openMap } from './harness.mjs';
import { grab, distance } from './pixels.mjs';

const installDir = process.env.PF_INSTALL_DIR || path.join(sourceDir, 'build/Plotforge');
const cli = path.join(installDir, 'plotforge-cli');
const W = 20000;
const H = 15000;
const CELL = 100; // the picture is a 200 x 150 pattern enlarged 100 times
// Cells of their own colour on a pale ground, by cell column and row; a blue top row.
const CELLS = [
  { name: 'red', col: 50, row: 40, rgb: [208, 32, 32] },
  { name: 'green', col: 150, row: 110, rgb: [32, 160, 32] },
  { name: 'black', col: 100, row: 75, rgb: [32, 32, 32] },
];

let dir;
let out;
let browser;
let projectId;
let pictureBytes;

// Where a picture pixel lies in the map's coordinates (the picture centred on 0, 0, y upwards).
function coordOf(px, py) {
  const s = Math.min(360 / W, 170 / H);
  return { x: -W * s / 2 + px * s, y: H * s / 2 - py * s };
}

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zc tiles '));
  const small = path.join(dir, 'small.png');
  const draw = ['-fill', '#3060c0', '-draw', 'rectangle 0,0 199,0'];
  for (const c of CELLS) {
    draw.push('-fill', `rgb(${c.rgb.join(',')})`, '-draw', `point ${c.col},${c.row}`);
  }
  execFileSync('convert', ['-size', '200x150', 'xc:#e8e8e0', ...draw, small]);
  const plan = path.join(dir, 'plan.tif');
  execFileSync('vips', ['zoom', small, `${plan}[compression=jpeg,Q=90,tile]`, String(CELL), String(CELL)]);
  pictureBytes = fs.statSync(plan).size;
  const project = path.join(dir, 'P.pf5');
  execFileSync(cli, ['new', '--picture', plan, '--out', project], { stdio: ['ignore', 'pipe', 'pipe'] });
  out = path.join(dir, 'published');
  execFileSync(cli, ['publish', project, out], { stdio: ['ignore', 'pipe', 'pipe'] });

  // Markers on the centres of the coloured cells, written into the published data file as the
  // editor would have placed them.
  const dataName = fs.readdirSync(out).find((n) => /^zorvocustomusermap_\d+\.js$/.test(n));
  projectId = Number(dataName.match(/\d+/)[0]);
  const dataPath = path.join(out, dataName);
  const raw = fs.readFileSync(dataPath, 'utf8');
  const doc = JSON.parse(raw.slice('zorvocustom.initUserMap('.length, -2));
  assert.ok(doc.map.tiles, 'the published data file names the tiles');
  doc.map.marker = {};
  CELLS.forEach((c, i) => {
    const p = coordOf(c.col * CELL + CELL / 2, c.row * CELL + CELL / 2);
    doc.map.marker[i + 1] = {
      y: p.y, x: p.x, name: c.name,
      icon: { type: 'local', path: 'mapicons/dot.svg', width: '16px', height: '16px', anchorx: '-8px', anchory: '-8px' },
    };
  });
  fs.writeFileSync(dataPath, `zorvocustom.initUserMap(${JSON.stringify(doc)});`);
  fs.mkdirSync(path.join(out, 'mapicons'), { recursive: true });
  fs.copyFileSync(path.join(sourceDir, 'tests/runtime/fixtures/dot.svg'), path.join(out, 'mapicons/dot.svg'));
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// Opens a published page and counts what it asks for.
async function open(page, { viewport, touch = false } = {}) {
  const context = await browser.newContext({
    viewport: viewport || { width: 1280, height: 900 }, hasTouch: touch, isMobile: touch,
  });
  const p = await context.newPage();
  const tiles = [];
  const others = [];
  let bytes = 0;
  p.on('request', (r) => {
    if (r.url().includes('/tiles_files/')) tiles.push(r.url().split('/tiles_files/')[1]);
    else others.push(r.url());
  });
  p.on('requestfinished', async (r) => {
    const s = await r.sizes().catch(() => null);
    if (s) bytes += s.responseBodySize;
  });
  const errors = [];
  p.on('pageerror', (e) => errors.push(String(e)));
  await p.goto(pathToFileURL(path.join(out, page)).href);
  await p.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  return { context, page: p, tiles, others, errors, bytes: () => bytes };
}

async function nextFrames(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

async function settle(page) {
  await page.evaluate(async () => {
    const um = await window.zorvocustom.whenReady();
    await new Promise((r) => {
      const layer = um.picture;
      if (!layer.isLoading || !layer.isLoading()) r();
      else layer.once('load', r);
    });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  });
}

test('the published page opens on the whole picture and asks only for the tiles of one small level', async () => {
  const { context, page, tiles, others, errors } = await open('zorvocustom.html');
  await settle(page);
  assert.deepEqual(errors, []);
  assert.ok(!others.some((u) => u.endsWith('plan.tif')), 'the picture itself is never fetched');
  const levels = new Set(tiles.map((t) => t.split('/')[0]));
  assert.equal(levels.size, 1, `one level: ${[...levels]}`);
  // The 1067 x 800 box shows the picture at 1/18.75: level 3 (1250 x 938), 5 x 4 tiles.
  assert.deepEqual([...levels], ['3']);
  assert.equal(tiles.length, 20);
  // The whole picture is in view: its blue top row at the box's top, its ground at the corners.
  const box = await page.locator('.zc-map').boundingBox();
  assert.equal(Math.round(box.width), 1067);
  assert.equal(Math.round(box.height), 800);
  const px = await grab(page, box);
  assert.ok(distance(px.at(5, 1), [48, 96, 192]) < 40, `top left ${px.at(5, 1)}`);
  assert.ok(distance(px.at(px.w - 6, px.h - 3), [232, 232, 224]) < 30, `bottom right ${px.at(px.w - 6, px.h - 3)}`);
  await context.close();
});

test('markers stay on their pixels at three zoom levels, and near 1:1 the full-size tiles are drawn', async () => {
  const { context, page, tiles } = await open('zorvocustom.html');
  await settle(page);
  const box = await page.locator('.zc-map').boundingBox();
  // Every step changes the zoom level, so that each ends with the tile layer's own 'load'.
  for (const zoom of [3, 5, 1]) {
    const target = CELLS[2];
    const c = coordOf(target.col * CELL + CELL / 2, target.row * CELL + CELL / 2);
    tiles.length = 0;
    await page.evaluate(async ([z, y, x, id]) => {
      const um = await window.zorvocustom.whenReady();
      window.zcTilesLoaded = false;
      um.picture.once('load', () => {
        window.zcTilesLoaded = true;
      });
      window.zorvocustom.zoomTo({ usermap: id }, z, y, x);
    }, [zoom, c.y, c.x, projectId]);
    await page.waitForFunction(() => window.zcTilesLoaded);
    await nextFrames(page);
    if (zoom === 5) {
      // 0.85 screen pixels per picture pixel: the full-size level, and only what is in view
      // (the box holds at most 6 x 5 tiles of 218 pixels) out of its 79 x 59.
      const levels = new Set(tiles.map((t) => t.split('/')[0]));
      assert.deepEqual([...levels], ['7']);
      assert.ok(tiles.length > 0 && tiles.length <= 30, `${tiles.length} tiles`);
    }
    await page.addStyleTag({ content: '.zc-marker-icon{visibility:hidden}' });
    const px = await grab(page, box);
    await page.evaluate(() => document.querySelectorAll('style').forEach((s) => {
      if (s.textContent.includes('.zc-marker-icon{visibility:hidden}')) s.remove();
    }));
    const markers = await page.evaluate(() => [...document.querySelectorAll('.zc-marker-icon')].map((el) => {
      const r = el.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }));
    let compared = 0;
    CELLS.forEach((cell, i) => {
      // The cell's pixels on screen, found by colour.
      let sx = 0;
      let sy = 0;
      let n = 0;
      for (let y = 0; y < px.h; y++) {
        for (let x = 0; x < px.w; x++) {
          if (distance(px.at(x, y), cell.rgb) < 45) {
            sx += x;
            sy += y;
            n += 1;
          }
        }
      }
      if (n === 0) return; // outside the view at this zoom
      compared += 1;
      const centre = { x: box.x + sx / n + 0.5, y: box.y + sy / n + 0.5 };
      const m = markers[i];
      assert.ok(Math.abs(m.x - centre.x) <= 2 && Math.abs(m.y - centre.y) <= 2,
        `zoom ${zoom}, ${cell.name}: marker at ${m.x},${m.y}, picture cell at ${centre.x},${centre.y}`);
    });
    assert.ok(compared >= 1, `zoom ${zoom}: at least the centred cell is in view`);
    if (zoom === 1) assert.equal(compared, 3);
  }
  await context.close();
});

test('a phone shows the whole tiled map for a small part of the picture file', async () => {
  const { context, page, tiles, errors, bytes } = await open('zorvocustom_responsive.html', {
    viewport: { width: 390, height: 844 }, touch: true,
  });
  await settle(page);
  assert.deepEqual(errors, []);
  const box = await page.locator('.zc-map').boundingBox();
  assert.ok(box.width <= 390 && box.width > 300, `map ${box.width} wide`);
  assert.ok(tiles.length > 0 && tiles.length <= 12, `${tiles.length} tiles`);
  const px = await grab(page, box);
  assert.ok(distance(px.at(3, 1), [48, 96, 192]) < 40, `top left ${px.at(3, 1)}`);
  assert.ok(bytes() < pictureBytes / 10, `${bytes()} bytes of ${pictureBytes}`);
  await context.close();
});

test('tiles that are not there leave the picture drawn whole; a bad tiles member is ignored', async () => {
  const cases = [
    { path: 'zorvocustomtiles_gone/tiles_files/', format: 'jpg', size: 256, minlevel: 0, maxlevel: 2 },
    { path: 'x/', format: 'exe', size: 256, minlevel: 0, maxlevel: 2 },
    { path: 'x/', format: 'jpg', size: 256, minlevel: 3, maxlevel: 2 },
    'not an object',
  ];
  for (const tiles of cases) {
    const doc = sampleDoc();
    doc.map.tiles = tiles;
    const site = makeSite(doc);
    try {
      const { page, context, errors } = await openMap(browser, site.url());
      const shown = await page.evaluate(() => {
        const img = document.querySelector('img.leaflet-image-layer');
        return img ? { src: img.getAttribute('src'), w: img.naturalWidth } : null;
      });
      assert.deepEqual(errors, [], JSON.stringify(tiles));
      assert.ok(shown && shown.src.endsWith('picture.svg') && shown.w > 0, JSON.stringify(tiles));
      // The tile layer is gone once it gave way to the whole picture (or was never made).
      assert.equal(await page.locator('img.zc-tile').count(), 0);
      await context.close();
    } finally {
      site.cleanup();
    }
  }
});
