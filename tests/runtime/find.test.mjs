// Finding and linking into a published map: the search box (a combobox with a list of results,
// by keyboard, pointer and touch; accents and case do not count; results hidden by the category
// filter say so and offer their category), addresses of overlays (#marker-12, a view, back and
// forward, the "copy link" button, the embed code's start), full screen with its stand-in in a
// frame without permission, and an embedded map that leaves the host page's scrolling alone.
// axe-core finds no WCAG 2.2 A/AA fault with search and full screen on. The big test map has 320
// markers with accented names; the installed world map, published by plotforge-cli, is
// searched and linked into as well.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import { createRequire } from 'node:module';
import {
  launch, makeSite, openMap, sampleDoc, sourceDir, systemDir, PROJECT_ID,
} from './harness.mjs';

const require = createRequire(path.join(sourceDir, 'runtime/package.json'));
const AXE = require.resolve('axe-core/axe.min.js');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'];

let browser;
const sites = [];
let server;
let port;

// Accented names among 320 booths spread over the picture, some in each of two categories.
const SPECIAL = { 301: 'Café Zürich', 302: 'São Paulo Lounge', 303: 'Acme Tools', 304: 'Macme Supplies', 305: 'Straßencafé' };
// Each setting true unless given; null leaves its member out.
function bigDoc({ search = true, links = true, fullscreen = true, embedded = null } = {}) {
  const doc = sampleDoc();
  const zs = doc.map.zoom_setting;
  zs.maxzoomlevel = 8;
  for (const [k, v] of Object.entries({ search, links, fullscreen, embedded })) if (v !== null) zs[k] = v;
  const proto = doc.map.marker['5'];
  for (let i = 1; i <= 320; i++) {
    const name = SPECIAL[i] || `Booth ${i}`;
    doc.map.marker[String(100 + i)] = {
      ...proto,
      categoryid: i % 2 ? 1 : 2,
      name,
      y: -70 + ((i * 37) % 140),
      x: -170 + ((i * 53) % 340),
      label: { ...proto.label, text: '' },
      infobox: `<p><b>${name}</b></p><p>Stand ${i}${i === 303 ? ', drills and saws' : ''}</p>`,
    };
  }
  return doc;
}

function site(doc, options) {
  const s = makeSite(doc, options);
  sites.push(s);
  return s;
}

before(async () => {
  browser = await launch();
  server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const [, siteNo, ...rest] = url.pathname.split('/');
    const s = sites[Number(siteNo)];
    const file = s ? path.join(s.dir, decodeURIComponent(rest.join('/'))) : '';
    if (url.pathname.startsWith('/host/')) {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end(hostPages[url.pathname.slice(6)] || '');
      return;
    }
    if (!s || !file.startsWith(s.dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const type = { '.html': 'text/html', '.js': 'text/javascript', '.svg': 'image/svg+xml' }[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, { 'Content-Type': type });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  port = server.address().port;
});

after(async () => {
  await browser?.close();
  server?.close();
  for (const s of sites) s.cleanup();
});

const hostPages = {};
const httpUrl = (s, page = 'zorvocustom.html') => `http://127.0.0.1:${port}/${sites.indexOf(s)}/${page}`;

async function searchBox(page) {
  await page.waitForSelector('.zc-search-input');
  return page.locator('.zc-search-input');
}

const options = (page) => page.evaluate(() => [...document.querySelectorAll('.zc-search-option')].map((li) => ({
  name: li.querySelector('.zc-search-name').textContent,
  detail: li.querySelector('.zc-search-detail').textContent,
  selected: li.getAttribute('aria-selected') === 'true',
})));

// The open infobox, what has the focus, and whether the overlay lies inside the map box.
const openState = (page) => page.evaluate(() => {
  const box = document.querySelector('.zc-infobox');
  const m = window.zorvocustom.getMap();
  const owner = m.infobox.owner;
  let inView = null;
  if (owner) {
    const el = owner.layer._icon ? owner.layer._icon.firstElementChild : owner.layer._path;
    const r = el.getBoundingClientRect();
    const b = m.mapEl.getBoundingClientRect();
    const cx = r.left + r.width / 2;
    const cy = r.top + r.height / 2;
    inView = cx >= b.left && cx <= b.right && cy >= b.top && cy <= b.bottom;
  }
  return {
    open: !box.hidden,
    owner: owner ? `${owner.kind}-${owner.id}` : null,
    text: box.hidden ? '' : box.querySelector('.zc-infobox-content').textContent,
    focusInBox: box.contains(document.activeElement),
    inView,
    hash: window.location.hash,
  };
});

const settled = (page) => page.waitForFunction(() => {
  const m = window.zorvocustom.getMap().map;
  return !m._animatingZoom && !(m._panAnim && m._panAnim._inProgress);
});

test('search: part of a name lists it first; Enter moves the map to it, opens its infobox and focuses it', async () => {
  const s = site(bigDoc());
  const v = await openMap(browser, s.url(), { viewport: { width: 1366, height: 768 } });
  const input = await searchBox(v.page);
  await input.click();
  await v.page.keyboard.type('acm');
  const list = await options(v.page);
  assert.deepEqual(list.map((o) => o.name), ['Acme Tools', 'Macme Supplies']);
  assert.equal(list[0].selected, true);
  const aria = await v.page.evaluate(() => {
    const i = document.querySelector('.zc-search-input');
    return {
      role: i.getAttribute('role'), expanded: i.getAttribute('aria-expanded'),
      controls: document.getElementById(i.getAttribute('aria-controls'))?.getAttribute('role'),
      active: document.getElementById(i.getAttribute('aria-activedescendant'))?.textContent,
      status: document.querySelector('.zc-search-status').textContent,
    };
  });
  assert.deepEqual(aria, { role: 'combobox', expanded: 'true', controls: 'listbox', active: 'Acme ToolsFood', status: '2 results' });
  // Far away from it first, so that the map must move.
  await v.page.evaluate(() => window.zorvocustom.getMap().map.setView([80, 170], 6, { animate: false }));
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  await settled(v.page);
  const st = await openState(v.page);
  assert.equal(st.owner, 'marker-403');
  assert.match(st.text, /Acme Tools/);
  assert.equal(st.focusInBox || (await v.page.evaluate(() => document.activeElement.classList.contains('zc-infobox'))), true);
  assert.equal(st.inView, true);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-search-input').getAttribute('aria-expanded')), 'false');
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

const ACCENTS = [
  ['plain letters find accented names', 'cafe zur', 'Café Zürich'],
  ['accents typed find them too', 'ZÜRICH', 'Café Zürich'],
  ['sharp s typed as ss', 'strassenc', 'Straßencafé'],
  ['a word inside the name', 'paulo', 'São Paulo Lounge'],
  ['infobox text', 'drills', 'Acme Tools'],
];
test('search: accents and case do not count; infobox text is searched', async () => {
  const s = site(bigDoc());
  const v = await openMap(browser, s.url());
  const input = await searchBox(v.page);
  for (const [name, typed, first] of ACCENTS) {
    await input.fill(typed);
    const list = await options(v.page);
    assert.equal(list[0]?.name, first, name);
  }
  await input.fill('zzqx');
  assert.deepEqual(await options(v.page), []);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-search-status').textContent), 'No results');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-search-list').hidden), true);
  await v.context.close();
});

test('search by keyboard only: Tab to the box, Down and Up move, Escape closes the list and then clears', async () => {
  const s = site(bigDoc());
  const v = await openMap(browser, s.url(), { viewport: { width: 1366, height: 768 } });
  await searchBox(v.page);
  // Skip link, the map box itself, then the search box.
  for (let i = 0; i < 3; i++) await v.page.keyboard.press('Tab');
  assert.equal(await v.page.evaluate(() => document.activeElement.className), 'zc-search-input', 'the first control of the map');
  await v.page.keyboard.type('booth 1');
  const active = () => v.page.evaluate(() => document.getElementById(document.activeElement.getAttribute('aria-activedescendant'))?.querySelector('.zc-search-name').textContent);
  assert.equal(await active(), 'Booth 1');
  await v.page.keyboard.press('ArrowDown');
  await v.page.keyboard.press('ArrowDown');
  const third = await active();
  assert.equal(third, (await options(v.page))[2].name);
  await v.page.keyboard.press('ArrowUp');
  assert.equal(await active(), (await options(v.page))[1].name);
  await v.page.keyboard.press('ArrowUp');
  await v.page.keyboard.press('ArrowUp');
  assert.equal(await active(), (await options(v.page)).at(-1).name, 'Up from the first wraps to the last');
  await v.page.keyboard.press('Escape');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-search-list').hidden), true);
  assert.equal(await v.page.evaluate(() => document.activeElement.value), 'booth 1');
  await v.page.keyboard.press('ArrowDown');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-search-list').hidden), false, 'Down opens the list again');
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  const opened = (await openState(v.page)).text;
  assert.match(opened, /^Booth 1Stand 1$/);
  // Escape closes the box and gives the focus to the overlay it belongs to.
  await v.page.keyboard.press('Escape');
  const back = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    return document.activeElement.zcEntry ? document.activeElement.zcEntry.item.name : document.activeElement.className;
  });
  assert.equal(back, 'Booth 1');
  // Escape in the box itself: the list first, then the text.
  await v.page.focus('.zc-search-input');
  await v.page.keyboard.press('Escape');
  await v.page.keyboard.press('Escape');
  assert.equal(await v.page.evaluate(() => document.activeElement.value), '');
  await v.context.close();
});

test('search on a touch screen: a tap on a result opens it', async () => {
  const s = site(bigDoc());
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(s.url());
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  const input = await searchBox(page);
  await input.tap();
  await input.fill('sao');
  await page.locator('.zc-search-option').first().tap();
  await page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.match((await openState(page)).text, /São Paulo Lounge/);
  await context.close();
});

test('search: a result the category filter hides says so and offers to show its category', async () => {
  const doc = bigDoc();
  doc.map.categorylegend.enable = true;  // "Sights" (2) starts unticked
  const s = site(doc);
  const v = await openMap(browser, s.url(), { viewport: { width: 1366, height: 768 } });
  const input = await searchBox(v.page);
  await input.fill('booth 2');
  const list = await options(v.page);
  assert.equal(list[0].name, 'Booth 2');
  assert.match(list[0].detail, /Sights · hidden by the category filter/);
  await v.page.keyboard.press('Enter');
  const notice = await v.page.evaluate(() => document.querySelector('.zc-search-notice').textContent);
  assert.match(notice, /Booth 2 is hidden by the category filter\.Show "Sights"/);
  assert.equal((await openState(v.page)).open, false);
  assert.equal(await v.page.evaluate(() => document.activeElement.className), 'zc-search-show');
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.match((await openState(v.page)).text, /^Booth 2Stand 2$/);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-catlegend input[value="2"]').checked), true, 'the legend shows the category ticked');
  await v.context.close();
});

async function axe(page) {
  await page.addScriptTag({ path: AXE });
  return page.evaluate(async (tags) => {
    const run = (ctx, o) => window.axe.run(ctx, o);
    const all = await run(document, { runOnly: { type: 'tag', values: tags }, rules: { 'color-contrast': { enabled: false } } });
    const colours = await run({ exclude: [['.zc-title'], ['.zc-label']] }, { runOnly: { type: 'rule', values: ['color-contrast'] } });
    return [...all.violations, ...colours.violations].map((x) => ({ id: x.id, nodes: x.nodes.map((n) => n.target.join(' ')).slice(0, 5) }));
  }, TAGS);
}

for (const layout of ['zorvocustom.html', 'zorvocustom_responsive.html']) {
  test(`axe: ${layout} with search, links and full screen on has no WCAG 2.2 A/AA violation`, async () => {
    const doc = bigDoc();
    doc.map.categorylegend.enable = true;
    const s = site(doc, { pages: [layout] });
    const v = await openMap(browser, s.url(layout), { viewport: { width: 1366, height: 768 } });
    const input = await searchBox(v.page);
    await v.page.waitForSelector('.zc-fullscreen');
    assert.deepEqual(await axe(v.page), []);
    await input.fill('booth 1');
    assert.deepEqual(await axe(v.page), [], 'with the list of results open');
    await v.page.keyboard.press('Enter');
    await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
    assert.deepEqual(await axe(v.page), [], 'with the infobox and its copy-link button');
    await input.fill('booth 2');
    await v.page.keyboard.press('Enter');
    assert.deepEqual(await axe(v.page), [], 'with the hidden-result notice');
    await v.page.click('.zc-fullscreen');
    await v.page.waitForFunction(() => document.querySelector('.zc-fullscreen').getAttribute('aria-label') === 'Exit full screen');
    assert.deepEqual(await axe(v.page), [], 'in full screen');
    await v.context.close();
  });
}

test('an address with an overlay opens its infobox with the overlay in view; back and forward move between opened overlays', async () => {
  const s = site(bigDoc());
  const v = await openMap(browser, `${s.url()}#marker-250`, { viewport: { width: 1000, height: 600 } });
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  await settled(v.page);
  let st = await openState(v.page);
  assert.equal(st.owner, 'marker-250');
  assert.equal(st.inView, true);
  assert.match(st.text, /^Booth 150Stand 150$/);
  // Opened by the visitor: one step of history each.
  const input = await searchBox(v.page);
  await input.fill('acme tools');
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => window.location.hash === '#marker-403');
  await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const e = m.entries.marker.get(120);
    m.onClick(e, null);
  });
  await v.page.waitForFunction(() => window.location.hash === '#marker-120');
  for (const [step, owner] of [['back', 'marker-403'], ['back', 'marker-250'], ['forward', 'marker-403']]) {
    await (step === 'back' ? v.page.goBack() : v.page.goForward());
    await v.page.waitForFunction((o) => {
      const b = window.zorvocustom.getMap().infobox;
      return !b.el.hidden && b.owner && `${b.owner.kind}-${b.owner.id}` === o;
    }, owner);
    await settled(v.page);
    st = await openState(v.page);
    assert.equal(st.inView, true, `${step} to ${owner}`);
  }
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

test('an address of an overlay the category filter hides shows its category and opens it', async () => {
  const doc = bigDoc();
  doc.map.categorylegend.enable = true;  // "Sights" (2) starts unticked
  const s = site(doc);
  const v = await openMap(browser, `${s.url()}#marker-102`);
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.equal((await openState(v.page)).owner, 'marker-102');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-catlegend input[value="2"]').checked), true);
  await v.context.close();
});

test('an address with a view opens the map there; with a shape its infobox opens', async () => {
  const doc = bigDoc();
  const s = site(doc);
  const v = await openMap(browser, `${s.url()}#view=3/10.5/-20.25`);
  await v.page.waitForFunction(() => window.zorvocustom.getMap().map.getZoom() === 3);
  const view = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap().map;
    return [m.getZoom(), +m.getCenter().lat.toFixed(2), +m.getCenter().lng.toFixed(2)];
  });
  assert.deepEqual(view, [3, 10.5, -20.25]);
  await v.page.evaluate(() => { window.location.hash = '#mappath-4'; });
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.match((await openState(v.page)).text, /Route info/);
  await v.context.close();
});

const BAD_ADDRESSES = [
  '#marker-abc', '#marker-99999', '#marker-', '#maplegend-1', '#nothing-3', '#view=abc', '#view=1/2',
  '#%E0%A4%A', '#marker-3%', `#marker-${'9'.repeat(40)}`, '#view=1e400/0/0', '#marker-5&view=2/x/0',
];
test('addresses that name nothing open the map as usual, without errors', async () => {
  const s = site(bigDoc());
  for (const hash of BAD_ADDRESSES) {
    const v = await openMap(browser, `${s.url()}${hash}`);
    await v.page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    const st = await v.page.evaluate(() => {
      const m = window.zorvocustom.getMap();
      return { open: !m.infobox.el.hidden, zoom: m.map.getZoom(), hasSearch: !!document.querySelector('.zc-search') || null };
    });
    // "#marker-5&view=2/x/0" names marker 5, which has no infobox: nothing to open.
    assert.equal(st.open, false, hash);
    assert.equal(st.zoom, 1, hash);
    assert.deepEqual(v.errors, [], hash);
    await v.context.close();
  }
});

test('the embed code\'s start opens the map on its overlay, and the page\'s own address wins over it', async () => {
  const s = site(bigDoc());
  const page = fs.readFileSync(path.join(s.dir, 'zorvocustom.html'), 'utf8')
    .replace(`id="zorvocustom_${PROJECT_ID}"`, `id="zorvocustom_${PROJECT_ID}" data-start="marker-303"`);
  fs.writeFileSync(path.join(s.dir, 'start.html'), page);
  let v = await openMap(browser, s.url('start.html'));
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.equal((await openState(v.page)).owner, 'marker-303');
  await v.context.close();
  v = await openMap(browser, `${s.url('start.html')}#marker-301`);
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.equal((await openState(v.page)).owner, 'marker-301');
  await v.context.close();
});

test('copy link: the infobox copies the overlay\'s address; without a clipboard it shows the address to copy', async () => {
  const s = site(bigDoc());
  const context = await browser.newContext();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: `http://127.0.0.1:${port}` });
  const page = await context.newPage();
  await page.goto(httpUrl(s));
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  await page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    m.activate(m.entries.marker.get(301), { x: 100, y: 100 }, false);
  });
  await page.click('.zc-copy-button');
  await page.waitForFunction(() => document.querySelector('.zc-copy-status').textContent === 'Link copied');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${httpUrl(s)}#marker-301`);
  await context.close();
  // In a frame of another origin the clipboard may not be written: the address, selected, to
  // copy by hand.
  const host = await openHost(hostPage(s, { origin: 'localhost' }));
  await host.frame.evaluate(() => {
    const m = window.zorvocustom.getMap();
    m.activate(m.entries.marker.get(302), { x: 100, y: 100 }, false);
  });
  await host.frame.click('.zc-copy-button');
  const field = await host.frame.waitForSelector('.zc-copy-field');
  assert.equal(await field.inputValue(), `${httpUrl(s)}#marker-302`);
  assert.equal(await host.frame.evaluate(() => document.activeElement.classList.contains('zc-copy-field')), true);
  await host.context.close();
});

test('without the links setting no history is written and no copy button shown; the address still opens an overlay', async () => {
  const s = site(bigDoc({ links: null }));
  const v = await openMap(browser, `${s.url()}#marker-301`);
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-copy-button')), null);
  const length = await v.page.evaluate(() => window.history.length);
  await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    m.onClick(m.entries.marker.get(120), null);
  });
  assert.equal(await v.page.evaluate(() => window.history.length), length);
  assert.equal(await v.page.evaluate(() => window.location.hash), '#marker-301');
  await v.context.close();
});

test('German pages get German words', async () => {
  const s = site(bigDoc());
  const page = fs.readFileSync(path.join(s.dir, 'zorvocustom.html'), 'utf8').replace('<html lang="en">', '<html lang="de">');
  fs.writeFileSync(path.join(s.dir, 'de.html'), page);
  const v = await openMap(browser, s.url('de.html'));
  const input = await searchBox(v.page);
  await v.page.waitForSelector('.zc-fullscreen');
  await input.fill('booth 30');
  const words = await v.page.evaluate(() => ({
    placeholder: document.querySelector('.zc-search-input').placeholder,
    label: document.querySelector('.zc-search-input').getAttribute('aria-label'),
    status: document.querySelector('.zc-search-status').textContent,
    full: document.querySelector('.zc-fullscreen').getAttribute('aria-label'),
  }));
  assert.deepEqual(words, { placeholder: 'Suchen', label: 'Karte durchsuchen', status: '8 Treffer', full: 'Vollbild' });
  await v.page.keyboard.press('Enter');
  await v.page.waitForSelector('.zc-copy-button');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-copy-button').textContent), 'Link kopieren');
  await v.context.close();
});

test('full screen: the map fills the screen and its picture is fitted anew; the button again brings it back', async () => {
  const s = site(bigDoc());
  const v = await openMap(browser, s.url(), { viewport: { width: 1200, height: 700 } });
  await v.page.waitForSelector('.zc-fullscreen');
  const size = () => v.page.evaluate(() => {
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return [Math.round(r.width), Math.round(r.height)];
  });
  const before = await size();
  await v.page.focus('.zc-fullscreen');
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => document.querySelector('.zc-fullscreen').getAttribute('aria-label') === 'Exit full screen');
  await v.page.waitForFunction(() => document.querySelector('.zc-map').getBoundingClientRect().width >= window.innerWidth - 6);
  const full = await size();
  const win = await v.page.evaluate(() => [window.innerWidth, window.innerHeight]);
  assert.ok(Math.abs(full[0] - win[0]) <= 6 && Math.abs(full[1] - win[1]) <= 6, `${full} fills ${win}`);
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => document.querySelector('.zc-fullscreen').getAttribute('aria-label') === 'Full screen');
  await v.page.waitForFunction((b) => Math.round(document.querySelector('.zc-map').getBoundingClientRect().width) === b[0], before);
  assert.deepEqual(await size(), before);
  assert.equal(await v.page.evaluate(() => document.activeElement.classList.contains('zc-fullscreen')), true);
  await v.context.close();
});

// A page on 127.0.0.1 with the map in a frame. From "localhost" the frame is of another
// origin, which may neither go full screen nor write the clipboard unless the page allows it.
function hostPage(s, { height = 3000, origin = '127.0.0.1' } = {}) {
  const name = `h${Object.keys(hostPages).length}.html`;
  hostPages[name] = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Host</title></head>
<body style="margin:0"><h1>Host page</h1><iframe title="Map" src="${httpUrl(s)}" style="width:900px;height:500px;border:0"></iframe>
<div style="height:${height}px"></div></body></html>`;
  return `http://${origin}:${port}/host/${name}`;
}

async function openHost(url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  await page.goto(url);
  const frame = page.frames().find((f) => f.url().includes('zorvocustom.html'));
  await frame.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  return { page, context, frame };
}

test('embedded in a frame: the wheel without Ctrl scrolls the host page and does not zoom; with Ctrl it zooms', async () => {
  const s = site(bigDoc({ fullscreen: null, search: null }));
  const { page, context, frame } = await openHost(hostPage(s));
  // The manners come with the visitor script, fetched once the map is drawn.
  await frame.waitForSelector('.zc-gesture-hint', { state: 'attached' });
  const zoom = () => frame.evaluate(() => window.zorvocustom.getMap().map.getZoom());
  await page.mouse.move(450, 300);
  await page.mouse.wheel(0, 400);
  await page.waitForFunction(() => window.scrollY > 0);
  assert.equal(await zoom(), 1, 'the map did not zoom');
  assert.equal(await frame.evaluate(() => document.querySelector('.zc-gesture-hint').hidden), false);
  assert.match(await frame.evaluate(() => document.querySelector('.zc-gesture-hint').textContent), /Ctrl \+ scroll/);
  await page.evaluate(() => window.scrollTo(0, 0));
  const scrolled = await page.evaluate(() => window.scrollY);
  const box = await page.evaluate(() => {
    const r = document.querySelector('iframe').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.mouse.move(box.x, box.y);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -300);
  await page.keyboard.up('Control');
  await frame.waitForFunction(() => window.zorvocustom.getMap().map.getZoom() > 1);
  assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'the host page did not scroll');
  await context.close();
});

test('embedded: one finger scrolls the page (the map is not dragged by touch), a mouse still drags it', async () => {
  const s = site(bigDoc({ fullscreen: null, search: null, embedded: true }));
  const v = await openMap(browser, s.url());
  await v.page.waitForSelector('.zc-gesture-hint', { state: 'attached' });
  const state = () => v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    return { drag: m.map.dragging.enabled(), touchAction: getComputedStyle(m.mapEl).touchAction };
  });
  assert.deepEqual(await state(), { drag: false, touchAction: 'pan-x pan-y' });
  const c = await v.page.evaluate(() => {
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left + 300, y: r.top + 200 };
  });
  const before = await v.page.evaluate(() => window.zorvocustom.getMap().map.getCenter());
  await v.page.mouse.move(c.x, c.y);
  await v.page.mouse.down();
  await v.page.mouse.move(c.x + 120, c.y + 60, { steps: 6 });
  await v.page.mouse.up();
  const afterDrag = await v.page.evaluate(() => window.zorvocustom.getMap().map.getCenter());
  assert.notDeepEqual(afterDrag, before, 'a mouse drags the map');
  // The embedded setting also holds on a page of its own: the wheel alone does not zoom.
  await v.page.mouse.wheel(0, -300);
  await v.page.evaluate(() => new Promise((r) => setTimeout(r, 150)));
  assert.equal(await v.page.evaluate(() => window.zorvocustom.getMap().map.getZoom()), 1);
  await v.context.close();
});

test('full screen in a frame without permission fills the frame instead', async () => {
  const s = site(bigDoc({ search: null }));
  const { page, context, frame } = await openHost(hostPage(s, { height: 10, origin: 'localhost' }));
  assert.equal(await frame.evaluate(() => document.fullscreenEnabled), false);
  await frame.click('.zc-fullscreen');
  await frame.waitForFunction(() => document.querySelector('.zorvocustom').classList.contains('zc-fullwindow'));
  const r = await frame.evaluate(() => {
    const b = document.querySelector('.zc-map').getBoundingClientRect();
    return [Math.round(b.width), Math.round(b.height), window.innerWidth, window.innerHeight];
  });
  assert.ok(Math.abs(r[0] - r[2]) <= 6 && Math.abs(r[1] - r[3]) <= 6, `${r}`);
  await frame.press('.zc-fullscreen', 'Escape');
  await frame.waitForFunction(() => !document.querySelector('.zorvocustom').classList.contains('zc-fullwindow'));
  await context.close();
  assert.ok(page);
});

test('maps without the settings show no search box, no full-screen button and fetch no extra script until an address needs it', async () => {
  const s = site(sampleDoc());
  const v = await openMap(browser, s.url());
  await v.page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
  const st = await v.page.evaluate(() => ({
    search: !!document.querySelector('.zc-search'),
    full: !!document.querySelector('.zc-fullscreen'),
    scripts: [...document.scripts].map((x) => x.src.split('/').pop()).filter((n) => n.includes('visitor')),
  }));
  assert.deepEqual(st, { search: false, full: false, scripts: [] });
  // An address followed later fetches what opens it.
  await v.page.evaluate(() => { window.location.hash = '#mappath-4'; });
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  assert.match(await v.page.evaluate(() => document.querySelector('.zc-infobox').textContent), /Route info/);
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

test('the published world map: search it, open a country by its address, go back', async () => {
  const cli = path.join(path.dirname(path.dirname(systemDir)), 'plotforge-cli');
  const target = fs.mkdtempSync(path.join(os.tmpdir(), 'pf world '));
  try {
    execFileSync(cli, ['publish', path.join(systemDir, 'samples', 'world-map.pf5'), target], {
      env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, stdio: ['ignore', 'pipe', 'pipe'],
    });
    // The author switches search and links on.
    const dataFile = fs.readdirSync(target).find((f) => /^zorvocustomusermap_\d+\.js$/.test(f));
    const text = fs.readFileSync(path.join(target, dataFile), 'utf8');
    const doc = JSON.parse(text.slice('zorvocustom.initUserMap('.length, -2));
    Object.assign(doc.map.zoom_setting, { search: true, links: true, fullscreen: true });
    fs.writeFileSync(path.join(target, dataFile), `zorvocustom.initUserMap(${JSON.stringify(doc)});`);
    const ivory = Object.entries(doc.map.mappoly).find(([, p]) => p.name === "Côte d'Ivoire")[0];
    const brazil = Object.entries(doc.map.mappoly).find(([, p]) => p.name === 'Brazil')[0];
    const url = pathToFileURL(path.join(target, 'zorvocustom.html')).href;
    const v = await openMap(browser, `${url}#mappoly-${brazil}`, { viewport: { width: 1366, height: 768 } });
    await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
    let st = await openState(v.page);
    assert.equal(st.owner, `mappoly-${brazil}`);
    assert.equal(st.inView, true);
    const input = await searchBox(v.page);
    await input.fill('cote d');
    assert.equal((await options(v.page))[0].name, "Côte d'Ivoire");
    await v.page.keyboard.press('Enter');
    await v.page.waitForFunction((id) => window.location.hash === `#mappoly-${id}`, ivory);
    st = await openState(v.page);
    assert.match(st.text, /Côte d'Ivoire/);
    assert.equal(st.focusInBox || (await v.page.evaluate(() => document.activeElement.classList.contains('zc-infobox'))), true);
    await v.page.goBack();
    await v.page.waitForFunction((id) => {
      const b = window.zorvocustom.getMap().infobox;
      return !b.el.hidden && b.owner && b.owner.id === Number(id);
    }, brazil);
    assert.deepEqual(v.errors, []);
    await v.context.close();
  } finally {
    fs.rmSync(target, { recursive: true, force: true });
  }
});

test('a search result inside a cluster badge: the map zooms in until it stands alone, then opens it', async () => {
  const doc = bigDoc();
  doc.map.zoom_setting.cluster = true;
  const s = site(doc);
  const v = await openMap(browser, s.url(), { viewport: { width: 1000, height: 600 } });
  const input = await searchBox(v.page);
  assert.equal(await v.page.evaluate(() => window.zorvocustom.getMap().entries.marker.get(403).clustered), true, 'starts in a badge');
  await input.fill('acme tools');
  await v.page.keyboard.press('Enter');
  await v.page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  await settled(v.page);
  const st = await openState(v.page);
  assert.equal(st.owner, 'marker-403');
  assert.equal(st.inView, true);
  assert.equal(await v.page.evaluate(() => window.zorvocustom.getMap().entries.marker.get(403).clustered), false);
  await v.context.close();
});

test('in the editor\'s page (hosted) an opened overlay writes no history and offers no copy button', async () => {
  const s = site(bigDoc());
  const v = await openMap(browser, s.url());
  await searchBox(v.page);
  await v.page.evaluate(() => window.zorvocustom.setMode({ usermap: 43210987, mode: 'normal' }));
  const length = await v.page.evaluate(() => window.history.length);
  await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    m.activate(m.entries.marker.get(301), { x: 100, y: 100 }, false);
  });
  assert.equal(await v.page.evaluate(() => window.history.length), length);
  assert.equal(await v.page.evaluate(() => window.location.hash), '');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-copy-button')), null);
  await v.context.close();
});
