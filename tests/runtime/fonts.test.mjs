// The same label drawn by the editor's page, the exported picture (the editor's own browser,
// through plotforge-cli export) and the published page in a visitor's Chromium: one face and one
// width everywhere, whichever family the data file names, and the data file keeps the family as
// it was stored.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, nextFrame, call, sourceDir, systemDir } from './harness.mjs';
import { grab } from './pixels.mjs';
import { fontFamily } from '../../runtime/src/styles.js';

const installDir = path.dirname(path.dirname(systemDir));
const cli = path.join(installDir, 'plotforge-cli');
const PROJECT = 4321;
const TEXT = 'Harbour Walk Information';

// One label per family, top to bottom on a white picture, in black without a halo.
// A family the machine lacks and that has no free twin falls to the sans-serif free face, not to
// each browser's default (a serif one) or its own sans-serif (DejaVu Sans in the editor's browser).
const CASES = [
  { id: 1, y: 45, family: 'Arial', face: /^Liberation Sans$/ },
  { id: 2, y: 15, family: 'Times New Roman', face: /^Liberation Serif$/ },
  { id: 3, y: -15, family: 'Courier New', face: /^Liberation Mono$/ },
  { id: 4, y: -45, family: 'Tahoma', face: /^Liberation Sans$/ },
];

let browser;
let work;
let exported;
let published;
let editorDir;

function runCli(args) {
  return execFileSync(cli, args, {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', QTWEBENGINE_DISABLE_SANDBOX: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  }).toString();
}

// The columns and rows that hold dark pixels of a picture's part.
function ink(px, x0 = 0, y0 = 0, x1 = px.w, y1 = px.h) {
  let left = Infinity; let right = -Infinity; let top = Infinity; let bottom = -Infinity;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const [r, g, b] = px.at(x, y);
      if (Math.max(r, g, b) < 128) {
        left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
    }
  }
  return { left, right, top, bottom, width: right - left + 1 };
}

// The bands of rows with dark pixels, top to bottom, inside a margin that leaves out the frame.
function bands(px, margin) {
  const out = [];
  let start = -1;
  for (let y = margin; y <= px.h - margin; y++) {
    let dark = false;
    for (let x = margin; y < px.h - margin && x < px.w - margin && !dark; x++) dark = Math.max(...px.at(x, y)) < 128;
    if (dark && start < 0) start = y;
    if (!dark && start >= 0) { out.push(ink(px, margin, start, px.w - margin, y)); start = -1; }
  }
  return out;
}

// A PNG file's pixels, decoded by the browser.
async function decodePng(file) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const b64 = fs.readFileSync(file).toString('base64');
  const px = await page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    return { w: canvas.width, h: canvas.height, data: Array.from(g.getImageData(0, 0, canvas.width, canvas.height).data) };
  }, b64);
  await context.close();
  px.at = (x, y) => { const i = (y * px.w + x) * 4; return [px.data[i], px.data[i + 1], px.data[i + 2]]; };
  return px;
}

// Per label of a page: the face the browser really drew it with, the family it was styled with,
// and its ink width.
async function measure(url, { edit = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  if (edit) {
    await call(page, 'setMode', `{"usermap":${PROJECT},"mode":"edit"}`);
    await page.evaluate(() => window.zorvocustom.whenEditorReady());
    assert.ok(await page.evaluate(() => !!document.querySelector('.zc-edit')), 'the page is in edit mode');
  }
  await page.evaluate(() => document.fonts.ready);
  await nextFrame(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const out = {};
  for (const c of CASES) {
    const box = await page.evaluate((id) => {
      const span = window.zorvocustom.getMap().entries.maplabel.get(id).layer._icon.querySelector('.zc-label');
      span.setAttribute('data-font-case', String(id));
      const r = span.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, family: getComputedStyle(span).fontFamily, text: span.textContent };
    }, c.id);
    const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `[data-font-case="${c.id}"]` });
    const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
    const px = await grab(page, { x: box.x - 8, y: box.y - 8, width: box.w + 16, height: box.h + 16 });
    out[c.id] = { faces: fonts.map((f) => f.familyName), family: box.family, text: box.text, width: ink(px).width };
  }
  assert.deepEqual(errors, []);
  await context.close();
  return out;
}

before(async () => {
  browser = await launch();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'pf fonts '));
  fs.writeFileSync(path.join(work, 'white.svg'),
    '<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400"><rect width="800" height="400" fill="#ffffff"/></svg>');
  const style = (family) => ({
    fontSize: '32px', fontColor: '#000000', fontFamily: family, fontStyle: 'normal', fontWeight: 'normal',
    shadowColor: '#FFFFFF', shadowOpacity: 0,
  });
  const maplabel = {};
  for (const c of CASES) {
    maplabel[c.id] = { categoryid: 0, y: c.y, x: 0, name: `Label ${c.id}`, label: { text: TEXT, style: style(c.family) } };
  }
  const definition = { picture: 'white.svg', projectId: PROJECT, document: { title: 'Fonts', map: { maptitle: { text: '' }, maplabel } } };
  fs.writeFileSync(path.join(work, 'definition.json'), JSON.stringify(definition));
  const project = path.join(work, 'fonts.pf5');
  runCli(['build', path.join(work, 'definition.json'), project]);

  exported = path.join(work, 'fonts.png');
  runCli(['export', project, exported]);
  published = path.join(work, 'published');
  runCli(['publish', project, published]);
  // The editor's working folder: the same page and data file with the editing script.
  editorDir = path.join(work, 'editor');
  fs.cpSync(published, editorDir, { recursive: true });
  fs.copyFileSync(path.join(systemDir, 'zorvocustomedit.js'), path.join(editorDir, 'zorvocustomedit.js'));
});

after(async () => {
  await browser?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the runtime and the editor write the same font stack for every stored family', () => {
  const rows = JSON.parse(fs.readFileSync(path.join(sourceDir, 'tests/runtime/fixtures/font_stacks.json'), 'utf8'));
  assert.ok(rows.length >= 20);
  for (const [stored, stack] of rows) assert.equal(fontFamily(stored, 'Arial'), stack, JSON.stringify(stored));
});

test('the data file keeps each family as stored; the stack is made when the page draws', () => {
  const file = fs.readdirSync(published).find((f) => f === `zorvocustomusermap_${PROJECT}.js`);
  const text = fs.readFileSync(path.join(published, file), 'utf8');
  for (const c of CASES) assert.ok(text.includes(`"fontFamily":"${c.family}"`), c.family);
  assert.ok(!text.includes('Liberation'));
});

test('editor page, exported picture and published page draw each label in the same face and width', async () => {
  const editor = await measure(pathToFileURL(path.join(editorDir, 'zorvocustom.html')).href, { edit: true });
  const visitor = await measure(pathToFileURL(path.join(published, 'zorvocustom.html')).href);

  const picture = await decodePng(exported);
  const rows = bands(picture, 4);
  assert.equal(rows.length, CASES.length, `one band of text per label in the export (${JSON.stringify(rows)})`);

  CASES.forEach((c, i) => {
    for (const [name, m] of [['editor', editor], ['published', visitor]]) {
      assert.equal(m[c.id].text, TEXT);
      assert.equal(m[c.id].faces.length, 1, `${name}: ${c.family} in one face (${m[c.id].faces})`);
      assert.match(m[c.id].faces[0], c.face, `${name}: ${c.family}`);
      assert.equal(m[c.id].faces[0], visitor[c.id].faces[0], `${c.family}: the editor's face is the visitor's`);
      assert.ok(m[c.id].family.includes(c.family), `${name}: styled with the stored family first (${m[c.id].family})`);
    }
    const widths = { editor: editor[c.id].width, published: visitor[c.id].width, exported: rows[i].width };
    console.log(`${c.family}: ink widths ${JSON.stringify(widths)}`);
    assert.ok(Math.abs(widths.editor - widths.published) <= 2 && Math.abs(widths.exported - widths.published) <= 2,
      `${c.family}: ${JSON.stringify(widths)}`);
  });
  // The widths tell the faces apart, so that a label falling back to another face shows.
  const w = CASES.slice(0, 3).map((c) => visitor[c.id].width);
  assert.ok(Math.abs(w[0] - w[1]) > 10 && Math.abs(w[0] - w[2]) > 10 && Math.abs(w[1] - w[2]) > 10, JSON.stringify(w));
});
