// The published map on the visitor's screen: phones, wide maps in the layout pages, control
// colours that can be told apart, and data files that cannot be drawn.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc } from './harness.mjs';
import { grab, contrast } from './pixels.mjs';

let browser;
const sites = [];

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
  for (const s of sites) s.cleanup();
});

function site(doc, options) {
  const s = makeSite(doc, options);
  sites.push(s);
  return s;
}

function richDoc() {
  const doc = sampleDoc();
  doc.map.categorylegend.enable = true;
  return doc;
}

async function phone(url) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  return { page, context };
}

const rect = (page, sel) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height, right: r.right, bottom: r.bottom };
}, sel);

test('phone, responsive page: the map fits the screen, controls keep their size, legends open from buttons', async () => {
  const doc = richDoc();
  // On the small map the map label would lie over the marker that is tapped below.
  doc.map.maplabel = {};
  const s = site(doc, { pages: ['zorvocustom_responsive.html'] });
  const { page, context } = await phone(s.url('zorvocustom_responsive.html'));
  const frame = await rect(page, '.zc-frame');
  assert.equal(frame.w, 390, 'the map takes the screen width');
  assert.equal(Math.round(frame.h), Math.round(((390 - 6) * 400) / 800) + 6, 'and keeps its proportions');
  const sizes = await page.evaluate(() => [...document.querySelectorAll('.zc-button, .zc-fold-toggle')]
    .filter((b) => !b.hidden && b.offsetParent !== null)
    .map((b) => [b.className, b.getBoundingClientRect().width, b.getBoundingClientRect().height]));
  assert.ok(sizes.length >= 5, JSON.stringify(sizes));
  for (const [name, w, h] of sizes) assert.ok(w >= 24 && h >= 24, `${name} is ${w} x ${h}`);
  const picture = await rect(page, '.leaflet-image-layer');
  assert.ok(Math.abs(picture.w - 384) < 1, `the picture is fitted to the new width (${picture.w})`);
  // Legends: folded into buttons below the map, each opening its box on the screen.
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('.zc-legend')).display), 'none');
  // The legend's button reads the legend's visible title, not its name in the editor.
  for (const [button, box] of [['Categories', '.zc-catlegend'], ['Map <Legend>', '.zc-legend']]) {
    await page.getByRole('button', { name: button }).tap();
    await page.evaluate((b) => document.querySelector(b).scrollIntoView(), box);
    const r = await rect(page, box);
    assert.ok(r.w > 50 && r.h > 20, `${box} opened (${r.w} x ${r.h})`);
    assert.ok(r.x >= 0 && r.right <= 390 && r.y >= 0 && r.bottom <= 844, `${box} lies on the screen ${JSON.stringify(r)}`);
    assert.ok(r.y >= frame.bottom - 1 || r.bottom <= frame.y, `${box} is not over the map`);
  }
  // The category check boxes are 24 px targets.
  const rows = await page.evaluate(() => [...document.querySelectorAll('.zc-cat-entry label')].map((l) => l.getBoundingClientRect().height));
  for (const h of rows) assert.ok(h >= 24, `category row ${h} px`);
  // A tap opens the infobox with readable text.
  const p = await page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const r = m.entries.marker.get(3).layer._icon.firstElementChild.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  const box = await page.evaluate(() => {
    const el = document.querySelector('.zc-infobox');
    const r = el.getBoundingClientRect();
    return { size: parseFloat(getComputedStyle(el.querySelector('.zc-infobox-content p')).fontSize), w: r.width, close: el.querySelector('.zc-infobox-close').getBoundingClientRect().width };
  });
  assert.ok(box.size >= 12, `infobox text ${box.size} px`);
  assert.ok(box.close >= 24, `close button ${box.close} px`);
  await page.screenshot({ path: `${s.dir}/phone-responsive.png` });
  await context.close();
});

test('phone, fixed-size page: one finger scrolls the page to the legends, two still move the map', async () => {
  const s = site(richDoc());
  const { page, context } = await phone(s.url());
  const r = await page.evaluate(() => ({
    touch: getComputedStyle(document.querySelector('.zc-map')).touchAction,
    drag: window.zorvocustom.getMap().map.dragging.enabled(),
    pinch: window.zorvocustom.getMap().map.touchZoom.enabled(),
  }));
  assert.deepEqual(r, { touch: 'pan-x pan-y', drag: false, pinch: true });
  // Scrolled to (as a swipe would), the legend lies wholly on the phone's screen.
  const legend = await page.evaluate(() => {
    document.querySelector('.zc-legend').scrollIntoView();
    const r = document.querySelector('.zc-legend').getBoundingClientRect();
    const v = window.visualViewport;
    return { x: r.left - v.offsetLeft, y: r.top - v.offsetTop, right: r.right - v.offsetLeft, bottom: r.bottom - v.offsetTop, scale: v.scale };
  });
  assert.ok(legend.x >= -1 && legend.right <= 391 && legend.y >= -1 && legend.bottom <= 845, JSON.stringify(legend));
  assert.equal(legend.scale, 1, 'at full size: buttons and texts keep their sizes');
  await context.close();
});

test('a fixed-size map that fits the touch screen keeps one-finger dragging', async () => {
  const s = site(richDoc());
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(s.url());
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  assert.equal(await page.evaluate(() => window.zorvocustom.getMap().map.dragging.enabled()), true);
  await context.close();
});

// A map wider than the window: the page scrolls, and nothing lies left of the page.
const wideCases = [
  { page: 'zorvocustom_center.html', viewport: 1366 },
  { page: 'zorvocustom_right.html', viewport: 1366 },
  { page: 'zorvocustom_center.html', viewport: 700 },
  { page: 'zorvocustom_right.html', viewport: 700 },
];
for (const c of wideCases) {
  test(`${c.page} at ${c.viewport} px shows the left edge of a 1600 px map`, async () => {
    const doc = richDoc();
    doc.map.width = '1600px';
    doc.map.height = '800px';
    doc.div.style.width = '1600px';
    doc.div.style.height = '800px';
    const s = site(doc, { pages: [c.page] });
    const v = await openMap(browser, s.url(c.page), { viewport: { width: c.viewport, height: 768 } });
    const r = await v.page.evaluate(() => {
      const f = document.querySelector('.zc-frame').getBoundingClientRect();
      const home = document.querySelector('.zc-home').getBoundingClientRect();
      return { x: f.left, right: f.right, home: home.left, scroll: document.documentElement.scrollWidth };
    });
    assert.ok(r.x >= 0, `map starts at ${r.x}`);
    assert.ok(r.home >= 0, `home button at ${r.home}`);
    assert.ok(r.scroll >= r.right, `the page scrolls to the map's right edge (${r.scroll} >= ${r.right})`);
    await v.context.close();
  });
}

test('the centre and right pages still centre and right-align a map that fits', async () => {
  const s = site(richDoc(), { pages: ['zorvocustom_center.html', 'zorvocustom_right.html'] });
  for (const [p, want] of [['zorvocustom_center.html', (f) => Math.abs(f.x + f.w / 2 - 683)], ['zorvocustom_right.html', (f) => Math.abs(f.right - 1358)]]) {
    const v = await openMap(browser, s.url(p), { viewport: { width: 1366, height: 768 } });
    const f = await rect(v.page, '.zc-frame');
    assert.ok(want(f) <= 1, `${p}: ${JSON.stringify(f)}`);
    await v.context.close();
  }
});

const colourCases = [
  { name: 'a new project\'s blue on blue', bg: '#0000FF', symbol: '#0000FF', drawn: 'rgb(255, 255, 255)' },
  { name: 'pale yellow on white', bg: '#FFFFFF', symbol: '#FFFF99', drawn: 'rgb(0, 0, 0)' },
  { name: 'readable stored colours', bg: '#FFEEDD', symbol: '#553300', drawn: 'rgb(85, 51, 0)' },
];
for (const c of colourCases) {
  test(`control symbols: ${c.name}`, async () => {
    const doc = sampleDoc();
    doc.map.zoom_setting.style = { backgroundColor: c.bg, borderColor: c.bg, symbolColor: c.symbol };
    const s = site(doc);
    const v = await openMap(browser, s.url());
    const r = await v.page.evaluate(() => {
      const b = document.querySelector('.zc-zoom-in');
      const m = window.zorvocustom.getMap();
      return { color: getComputedStyle(b).color, stored: m.zoomSetting.style.symbolColor };
    });
    assert.equal(r.color, c.drawn);
    assert.equal(r.stored, c.symbol, 'the stored colour is left as it is');
    // On screen: the plus sign stands out from its button.
    const box = await rect(v.page, '.zc-zoom-in');
    const px = await grab(v.page, { x: box.x, y: box.y, width: box.w, height: box.h });
    const bg = px.at(4, Math.floor(px.h / 2));
    const mid = px.at(Math.floor(px.w / 2), Math.floor(px.h / 2));
    assert.ok(contrast(bg, mid) >= 3, `symbol ${mid} on ${bg}`);
    await v.context.close();
  });
}

test('a data file cut short shows a short message in the map\'s box', async () => {
  const good = `zorvocustom.initUserMap(${JSON.stringify(sampleDoc())});`;
  const s = site(null, { rawData: good.slice(0, Math.floor(good.length / 2)) });
  const v = await openMap(browser, s.url(), { ready: false });
  await v.page.waitForSelector('.zc-failure');
  const r = await v.page.evaluate(() => {
    const el = document.querySelector('.zc-failure');
    return { text: el.textContent, role: el.getAttribute('role'), inMap: !!el.closest('#zorvocustom_43210987') };
  });
  assert.deepEqual(r, { text: 'This map could not be loaded.', role: 'alert', inMap: true });
  await v.context.close();
});

test('a data file whose document has no map says so too', async () => {
  const s = site(null, { rawData: 'zorvocustom.initUserMap("not a map");' });
  const v = await openMap(browser, s.url(), { ready: false });
  await v.page.waitForSelector('.zc-failure');
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

test('a 0 x 0 map takes its picture\'s own size', async () => {
  const doc = sampleDoc();
  doc.map.width = '0px';
  doc.map.height = '0px';
  doc.div.style.width = '0px';
  doc.div.style.height = '0px';
  const s = site(doc);
  const v = await openMap(browser, s.url());
  const r = await v.page.evaluate(() => {
    const map = document.querySelector('.zc-map').getBoundingClientRect();
    const img = document.querySelector('.leaflet-image-layer').getBoundingClientRect();
    return { map: [map.width, map.height], picture: [Math.round(img.width), Math.round(img.height)] };
  });
  assert.deepEqual(r, { map: [800, 400], picture: [800, 400] });
  await v.context.close();
});

// Markers close together: 24 around (10, -40), 12 around (-30, 100), one alone.
function crowdDoc(cluster) {
  const doc = sampleDoc();
  const m = doc.map;
  const proto = m.marker['5'];
  m.marker = {};
  let id = 1;
  for (let i = 0; i < 24; i++) m.marker[id++] = { ...proto, categoryid: 0, name: `A${i}`, y: 10 + (i % 5) * 0.3, x: -40 + Math.floor(i / 5) * 0.3 };
  for (let i = 0; i < 12; i++) m.marker[id++] = { ...proto, categoryid: 0, name: `B${i}`, y: -30 + (i % 4) * 0.3, x: 100 + Math.floor(i / 4) * 0.3 };
  m.marker[id] = { ...proto, categoryid: 0, name: 'Alone', y: 60, x: 150 };
  if (cluster !== undefined) m.zoom_setting.cluster = cluster;
  m.zoom_setting.maxzoomlevel = 9;
  return doc;
}

const shownMarkers = (page) => page.evaluate(() => ({
  markers: document.querySelectorAll('.zc-marker').length,
  badges: [...document.querySelectorAll('.zc-cluster')].map((b) => Number(b.textContent)).sort((a, b) => a - b),
}));

test('clustering on: close markers become counted badges; a click on one zooms in on its markers', async () => {
  const s = site(crowdDoc(true));
  const v = await openMap(browser, s.url());
  assert.deepEqual(await shownMarkers(v.page), { markers: 1, badges: [12, 24] });
  const name = await v.page.evaluate(() => document.querySelector('.zc-cluster').getAttribute('aria-label'));
  assert.match(name, /^\d+ places, zoom in$/);
  const before = await v.page.evaluate(() => window.zorvocustom.getMap().map.getZoom());
  await v.page.click('.zc-cluster');
  await v.page.waitForFunction((z) => window.zorvocustom.getMap().map.getZoom() > z, before);
  await v.page.evaluate(() => new Promise((r) => { window.zorvocustom.getMap().map.setZoom(9, { animate: false }); requestAnimationFrame(r); }));
  const atMax = await shownMarkers(v.page);
  assert.deepEqual(atMax.badges, [], 'at the deepest zoom every marker is drawn');
  await v.context.close();
});

for (const [name, value] of [['clustering off', false], ['a document without the member (an older page\'s data)', undefined]]) {
  test(`${name}: every marker is drawn`, async () => {
    const s = site(crowdDoc(value));
    const v = await openMap(browser, s.url());
    assert.deepEqual(await shownMarkers(v.page), { markers: 37, badges: [] });
    await v.context.close();
  });
}
