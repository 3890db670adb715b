// Test harness of the page runtime: builds published-like folders from data-file fixtures and
// drives Debian's Chromium over them with playwright-core.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = process.env.PF_SOURCE_DIR || path.resolve(here, '../..');
export const systemDir = process.env.PF_INSTALL_DIR
  ? path.join(process.env.PF_INSTALL_DIR, 'files/system')
  : path.join(sourceDir, 'build/Plotforge/files/system');
const require = createRequire(path.join(sourceDir, 'runtime/package.json'));
const { chromium } = require('playwright-core');

export const PROJECT_ID = 43210987;

export const BROWSER_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

export async function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: BROWSER_ARGS });
}

// A document in the data file's form, with every kind drawn once. Tests change what they need.
export function sampleDoc() {
  const textStyle = (size, colour) => ({
    fontSize: `${size}px`, fontColor: colour, fontFamily: 'Arial', fontStyle: 'normal',
    fontWeight: 'normal', shadowColor: '#FFFFFF', shadowOpacity: 0.7,
  });
  const line = (stroke, w, dash, a, b) => ({
    stroke, strokeWidth: w, strokeOpacity: 1, strokeDasharray: dash, arrowStartType: a, arrowEndType: b,
  });
  const outline = (stroke) => ({ stroke, strokeWidth: 2, strokeOpacity: 1, strokeDasharray: 'none' });
  const legendStyle = {
    backgroundColor: '#FFFFFF', padding: '5px', borderColor: '#000000', borderWidth: '1px',
    borderStyle: 'solid', borderRadius: '4px', opacity: 0.9, fontSize: '12px',
    fontFamily: 'Arial, Helvetica, sans-serif', color: '#000000', boxShadow: '2px 2px 5px 0px #000000',
  };
  return {
    id: PROJECT_ID,
    title: 'Custom Image',
    subtitle: '',
    deprecated: false,
    infobox: {
      show: 'onmouseover',
      style: {
        backgroundColor: '#FFFFEE', width: '200px', height: '0px', padding: '6px', borderColor: '#333333',
        borderWidth: '2px', borderStyle: 'solid', borderRadius: '5px', opacity: 0.9, fontSize: '13px',
        fontFamily: 'Arial, Helvetica, sans-serif', color: '#112233', boxShadow: '10px 10px 0px 0px #000000',
        wordWrap: 'break-word', overflow: 'auto', sensitivity: 30,
      },
    },
    map: {
      id: 0, src: 'picture.svg', width: '800px', height: '400px', zoom: 1, y: 0, x: 0,
      maptitle: { text: 'Harbour <b>Walk</b>', style: textStyle(20, '#123456'), anchor: 2 },
      categorylegend: {
        mode: 0, enable: false, style: legendStyle, columnsPerRow: 1, columnWidth: '120px', anchor: 3,
        categoryitems: { 1: { name: 'Food' }, 2: { name: 'Sights' } },
        items: {
          1: { type: 1, text: 'Show' },
          2: { type: 2, text: 'Food', categoryid: 1, checked: true },
          3: { type: 2, text: 'Sights', categoryid: 2, checked: false },
        },
      },
      zoom_setting: {
        homeControl: true, zoomControl: true, draggable: true, mouseWheel: true,
        init: { zoom: 1, y: 0, x: 0 },
        style: { backgroundColor: '#FFEEDD', borderColor: '#AA5500', symbolColor: '#553300' },
        maxzoomlevel: 6, minzoomlevel: 1,
      },
      marker: {
        3: {
          categoryid: 1, y: 10, x: -40, name: 'Cafe',
          icon: { type: 'local', path: 'mapicons/pin.svg', width: '24px', height: '24px', anchorx: '-12px', anchory: '-24px' },
          label: { text: 'Cafe <i>Blue</i>', position: 'right', offsetX: '2px', offsetY: '0px', style: textStyle(14, '#AA0000') },
          link: 'https://example.invalid/cafe', link_target: '_blank',
          infobox: '<p class="ib">Best <b>coffee</b></p><img src="%_BASE_%mapmedia/photo.svg">',
        },
        5: {
          categoryid: 2, y: -20, x: 60, name: 'Tower',
          icon: { type: 'local', path: 'mapicons/dot.svg', width: '16px', height: '16px', anchorx: '-8px', anchory: '-8px' },
          label: { text: 'Tower', position: 'top', offsetX: '0px', offsetY: '0px', style: textStyle(12, '#000000') },
        },
      },
      maplabel: {
        2: { categoryid: 0, y: 30, x: 0, name: 'Label 2', label: { text: 'North <Bay>', style: textStyle(18, '#0000FF') } },
      },
      mappath: {
        4: {
          categoryid: 0, name: 'Route', points: '-30,-80 -10,-40 -20,0 0,40', style: line('#FF0000', 3, '4,4', 1, 2),
          infobox: '<span class="route">Route info</span>',
        },
      },
      mappoly: {
        6: {
          categoryid: 2, name: 'Park', points: '20,20 30,50 10,60 5,30', fill: '#00FF00', fillOpacity: 0.4,
          fillHighlight: '#FFFF00', fillHighlightOpacity: 0.8, style: outline('#006600'),
          link: 'https://example.invalid/park',
        },
      },
      maprect: {
        7: {
          categoryid: 0, name: 'Block', points: '-40,100 -40,140 -60,140 -60,100', fill: '#0000FF', fillOpacity: 0.3,
          fillHighlight: '#FFFFFF', fillHighlightOpacity: 0.5, style: outline('#000088'),
        },
      },
      mapcurve: {
        8: { categoryid: 0, name: 'Wave', points: '40,-150 50,-120 40,-90 50,-60', style: line('#8800AA', 2, 'none', 3, 1) },
      },
      maplegend: {
        1: {
          categoryid: 0, name: 'Legend 1', style: legendStyle, icon: { width: '16px', height: '16px' },
          columnsPerRow: 2, columnWidth: '90px', anchor: 9,
          items: {
            1: { type: 1, text: 'Map <Legend>' },
            2: { type: 2, text: 'Cafe', image: 'mapicons/pin.svg' },
            3: { type: 3, text: 'Park', fill: '#00FF00', opacity: 0.5 },
            4: { type: 4, text: 'Route', stroke: '#FF0000', opacity: 1 },
          },
        },
      },
      mapcircle: {
        9: {
          categoryid: 0, name: 'Pond', points: '-50,-130 -50,-110', fill: '#00FFFF', fillOpacity: 0.5,
          fillHighlight: '#FFFFFF', fillHighlightOpacity: 0.5, style: outline('#008888'),
        },
      },
    },
    div: {
      style: {
        width: '800px', height: '400px', backgroundColor: '#333333', backgroundImage: '',
        backgroundPosition: 'left top', backgroundRepeat: 'repeat', backgroundSize: 'cover',
        borderWidth: '3px', borderStyle: 'solid', borderColor: '#445566', opacity: 1,
        boxShadow: '0px 0px 0px 0px #000000',
      },
    },
    sharesetting: { title: 'Harbour', desc: '', imagepath: '', width: 0, height: 0 },
  };
}

export function fillTemplate(name, values = {}) {
  let t = fs.readFileSync(path.join(systemDir, name), 'utf8');
  const all = { '%_PROJECT_ID_%': String(PROJECT_ID), '%_BASE_%': '', ...values };
  for (const [k, v] of Object.entries(all)) t = t.split(k).join(v);
  return `\ufeff${t}`;
}

// A folder like the editor's preview folder, with a blank in its name.
export function makeSite(doc, { pages = ['zorvocustom.html'], rawData = null, withEditor = true } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zc runtime '));
  fs.copyFileSync(path.join(systemDir, 'zorvocustomcore.js'), path.join(dir, 'zorvocustomcore.js'));
  fs.copyFileSync(path.join(systemDir, 'zorvocustomvisitor.js'), path.join(dir, 'zorvocustomvisitor.js'));
  if (withEditor) fs.copyFileSync(path.join(systemDir, 'zorvocustomedit.js'), path.join(dir, 'zorvocustomedit.js'));
  for (const f of ['zorvocustommap_0.js', 'zorvocustommapdata_0.js']) {
    fs.copyFileSync(path.join(sourceDir, 'data/content/maps/0', f), path.join(dir, f));
  }
  fs.mkdirSync(path.join(dir, 'mapicons'));
  fs.mkdirSync(path.join(dir, 'mapmedia'));
  const fx = path.join(here, 'fixtures');
  fs.copyFileSync(path.join(fx, 'picture.svg'), path.join(dir, 'picture.svg'));
  fs.copyFileSync(path.join(fx, 'pin.svg'), path.join(dir, 'mapicons/pin.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(dir, 'mapicons/dot.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(dir, 'mapmedia/photo.svg'));
  const data = rawData !== null ? rawData : `zorvocustom.initUserMap(${JSON.stringify(doc)});`;
  fs.writeFileSync(path.join(dir, `zorvocustomusermap_${PROJECT_ID}.js`), data);
  for (const p of pages) fs.writeFileSync(path.join(dir, p), fillTemplate(p));
  return {
    dir,
    url: (page = 'zorvocustom.html') => pathToFileURL(path.join(dir, page)).href,
    cleanup: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}

// Opens a page, collects its console lines, and waits until the map is drawn.
export async function openMap(browser, url, { viewport = { width: 1000, height: 600 }, ready = true } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const messages = [];
  const errors = [];
  page.on('console', (m) => messages.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  if (ready) await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  const take = () => {
    const out = [];
    for (const t of messages.splice(0)) {
      try {
        out.push(JSON.parse(t));
      } catch (e) {
        out.push(t);
      }
    }
    return out;
  };
  // Console lines reach the test a little after the page wrote them: wait for a count of
  // JSON messages that pass a filter, then take them all.
  const takeWhen = async (count, filter = () => true) => {
    const parsed = () => messages.map((t) => { try { return JSON.parse(t); } catch (e) { return t; } });
    for (let i = 0; i < 400 && parsed().filter(filter).length < count; i++) {
      await new Promise((r) => setTimeout(r, 25));
    }
    return take().filter(filter);
  };
  return { page, context, messages, errors, take, takeWhen };
}

// The host's call, written as the editor writes it.
export function call(page, name, ...args) {
  const text = `zorvocustom.${name}(${args.map((a) => (typeof a === 'string' ? a : JSON.stringify(a))).join(',')});`;
  return page.evaluate(text);
}

export async function nextFrame(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}
