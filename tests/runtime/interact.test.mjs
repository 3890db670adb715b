// What a visitor does on a published page: infoboxes by hover or click, highlight, links,
// the category legend, the keyboard and touch.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc, call, PROJECT_ID, nextFrame } from './harness.mjs';

let browser;
let site;

before(async () => {
  browser = await launch();
  site = makeSite(sampleDoc());
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

async function pageWith(change, options) {
  const doc = sampleDoc();
  change(doc);
  const view = await openMap(browser, site.url(), options);
  await view.page.evaluate((d) => window.zorvocustom.initUserMap(d), doc);
  await view.page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  const origin = await view.page.evaluate(() => {
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  view.at = async (lat, lng) => {
    const p = await view.page.evaluate(([a, b]) => window.zorvocustom.getMap().map.latLngToContainerPoint([a, b]), [lat, lng]);
    return { x: origin.x + p.x, y: origin.y + p.y };
  };
  view.infobox = () => view.page.evaluate(() => {
    const el = document.querySelector('.zc-infobox');
    const cs = getComputedStyle(el);
    return {
      hidden: el.hidden, html: el.querySelector('.zc-infobox-content').innerHTML, width: cs.width,
      bg: cs.backgroundColor, border: cs.borderTopWidth, color: cs.color, pinned: el.classList.contains('zc-pinned'),
      opacity: cs.opacity, focused: document.activeElement === el,
    };
  });
  return view;
}

test('hover trigger: the infobox opens over the marker with its style and base, and closes on leaving', async () => {
  const view = await pageWith(() => {});
  const p = await view.at(10, -40);
  await view.page.mouse.move(p.x, p.y - 12);
  let box = await view.infobox();
  assert.equal(box.hidden, false);
  assert.match(box.html, /<p class="ib">Best <b>coffee<\/b><\/p>/, 'infobox content is HTML');
  assert.match(box.html, /src="mapmedia\/photo.svg"/, '"%_BASE_%" gives way to the page base');
  assert.equal(box.width, '200px');
  assert.equal(box.bg, 'rgb(255, 255, 238)');
  assert.equal(box.border, '2px');
  assert.equal(box.color, 'rgb(17, 34, 51)');
  assert.equal(box.opacity, '0.9');
  assert.equal(box.pinned, false);
  // Leaving the marker for the open picture closes the box after a short grace.
  await view.page.mouse.move(p.x + 200, p.y + 150);
  await view.page.waitForFunction(() => document.querySelector('.zc-infobox').hidden);
  await view.context.close();
});

test('hover trigger: a path opens its infobox too and it follows the pointer', async () => {
  const view = await pageWith(() => {});
  const a = await view.at(-10, -40);
  await view.page.mouse.move(a.x, a.y);
  const t1 = await view.page.evaluate(() => document.querySelector('.zc-infobox').style.transform);
  const b = await view.at(-20, 0);
  await view.page.mouse.move(b.x, b.y, { steps: 10 });
  const box = await view.infobox();
  assert.equal(box.hidden, false);
  assert.match(box.html, /Route info/);
  const t2 = await view.page.evaluate(() => document.querySelector('.zc-infobox').style.transform);
  assert.notEqual(t1, t2);
  await view.context.close();
});

test('click trigger: nothing on hover, a click pins the infobox, a map click closes it', async () => {
  const view = await pageWith((d) => { d.infobox.show = 'onmouseclick'; });
  const p = await view.at(10, -40);
  await view.page.mouse.move(p.x, p.y - 12);
  assert.equal((await view.infobox()).hidden, true);
  await view.page.mouse.click(p.x, p.y - 12);
  const box = await view.infobox();
  assert.equal(box.hidden, false);
  assert.equal(box.pinned, true);
  const close = await view.page.evaluate(() => document.querySelector('.zc-infobox-close').getAttribute('aria-label'));
  assert.equal(close, 'Close');
  await view.page.mouse.click(p.x + 250, p.y + 100);
  assert.equal((await view.infobox()).hidden, true);
  await view.context.close();
});

test('areas take their highlight fill under the pointer', async () => {
  const view = await pageWith(() => {});
  const fill = () => view.page.evaluate(() => {
    const p = window.zorvocustom.getMap().entries.mappoly.get(6).layer._path;
    return [p.getAttribute('fill'), p.getAttribute('fill-opacity')];
  });
  assert.deepEqual(await fill(), ['#00FF00', '0.4']);
  const p = await view.at(20, 40);
  await view.page.mouse.move(p.x, p.y);
  assert.deepEqual(await fill(), ['#FFFF00', '0.8']);
  await view.page.mouse.move(p.x + 300, p.y + 200);
  assert.deepEqual(await fill(), ['#00FF00', '0.4']);
  await view.context.close();
});

test('links open with their target; inside the editor the editor is asked instead', async () => {
  const view = await pageWith(() => {});
  await view.page.evaluate(() => {
    window.__opened = [];
    window.open = (u, t) => { window.__opened.push([u, t]); return null; };
  });
  // An overlay with a link and an infobox opens the box first; the link waits inside it.
  const p = await view.at(10, -40);
  await view.page.mouse.move(p.x, p.y - 12);
  await view.page.mouse.click(p.x, p.y - 12);
  assert.deepEqual(await view.page.evaluate(() => window.__opened), []);
  const box = await view.infobox();
  assert.equal(box.hidden, false);
  assert.equal(box.pinned, true);
  await view.page.click('.zc-infobox-link a');
  assert.deepEqual(await view.page.evaluate(() => window.__opened), [['https://example.invalid/cafe', '_blank']]);
  await call(view.page, 'setMode', `{"usermap":${PROJECT_ID},"mode":"normal"}`);
  view.take();
  const q = await view.at(20, 40);
  await view.page.mouse.click(q.x, q.y);
  const msgs = await view.takeWhen(2);
  assert.deepEqual(msgs, [
    { object: 'mappoly', event: 'click', id: 6 },
    { object: 'map', event: 'popup', url: 'https://example.invalid/park' },
  ]);
  await view.context.close();
});

test('a link that would run script is never followed', async () => {
  const view = await pageWith((d) => { d.map.mappoly['6'].link = ' javascript:window.__ran=1'; });
  await view.page.evaluate(() => { window.open = () => { window.__ran = 2; }; });
  const q = await view.at(20, 40);
  await view.page.mouse.click(q.x, q.y);
  await nextFrame(view.page);
  assert.equal(await view.page.evaluate(() => window.__ran), undefined);
  await view.context.close();
});

const onMap = (view) => view.page.evaluate(() => {
  const m = window.zorvocustom.getMap();
  const has = (k, id) => m.map.hasLayer(m.entries[k].get(id).layer);
  return { food: has('marker', 3), sightMarker: has('marker', 5), sightPoly: has('mappoly', 6), none: has('mappath', 4) };
});

test('category legend, multiple selection: checked categories show, others hide, boxes switch them', async () => {
  const view = await pageWith((d) => { d.map.categorylegend.enable = true; });
  assert.deepEqual(await onMap(view), { food: true, sightMarker: false, sightPoly: false, none: true });
  const boxes = await view.page.evaluate(() => [...document.querySelectorAll('.zc-catlegend input')].map((i) => [i.type, i.checked]));
  assert.deepEqual(boxes, [['checkbox', true], ['checkbox', false]]);
  await view.page.getByLabel('Sights').check();
  assert.deepEqual(await onMap(view), { food: true, sightMarker: true, sightPoly: true, none: true });
  await view.page.getByLabel('Food').uncheck();
  assert.deepEqual(await onMap(view), { food: false, sightMarker: true, sightPoly: true, none: true });
  const title = await view.page.evaluate(() => document.querySelector('.zc-catlegend .zc-legend-title').textContent);
  assert.equal(title, 'Show');
  await view.context.close();
});

test('category legend, single selection: one category at a time', async () => {
  const view = await pageWith((d) => {
    d.map.categorylegend.enable = true;
    d.map.categorylegend.mode = 1;
    d.map.categorylegend.items['2'].checked = false;
  });
  assert.deepEqual(await onMap(view), { food: true, sightMarker: false, sightPoly: false, none: true });
  await view.page.getByLabel('Sights').check();
  assert.deepEqual(await onMap(view), { food: false, sightMarker: true, sightPoly: true, none: true });
  const types = await view.page.evaluate(() => [...document.querySelectorAll('.zc-catlegend input')].map((i) => i.type));
  assert.deepEqual(types, ['radio', 'radio']);
  await view.context.close();
});

test('category legend in edit mode: everything shows and a click asks the editor', async () => {
  const view = await pageWith((d) => { d.map.categorylegend.enable = true; });
  await call(view.page, 'setMode', `{"usermap":${PROJECT_ID},"mode":"edit"}`);
  assert.deepEqual(await onMap(view), { food: true, sightMarker: true, sightPoly: true, none: true });
  view.take();
  await view.page.getByLabel('Sights').click();
  assert.deepEqual(await view.takeWhen(1, (m) => m.object !== 'map'), [{ object: 'categorylegend', event: 'click' }]);
  await view.page.click('.zc-legend');
  assert.deepEqual(await view.takeWhen(1, (m) => m.object !== 'map'), [{ object: 'maplegend', event: 'click', id: 1 }]);
  await view.context.close();
});

// The marker's accessible name: its visible label, which holds its name.
const CAFE = 'Cafe <i>Blue</i>';

test('keyboard: Tab reaches the overlays, a letter the marker with an infobox, Enter opens it, Escape closes it', async () => {
  const view = await pageWith((d) => { d.map.marker['3'].link = ''; });
  await view.page.focus('.zc-button.zc-home');
  let overlay = false;
  for (let i = 0; i < 12 && !overlay; i++) {
    await view.page.keyboard.press('Tab');
    overlay = await view.page.evaluate(() => !!document.activeElement.zcEntry);
  }
  assert.equal(overlay, true, 'the overlays\' Tab stop');
  // The overlays are one stop: a typed letter goes to the one of that name.
  await view.page.keyboard.press('c');
  const focused = await view.page.evaluate(() => document.activeElement.getAttribute('aria-label') || '');
  assert.equal(focused, CAFE);
  await view.page.keyboard.press('Enter');
  let box = await view.infobox();
  assert.equal(box.hidden, false);
  assert.equal(box.pinned, true);
  assert.equal(box.focused, true);
  await view.page.keyboard.press('Escape');
  box = await view.infobox();
  assert.equal(box.hidden, true);
  assert.equal(await view.page.evaluate(() => document.activeElement.getAttribute('aria-label')), CAFE);
  await view.context.close();
});

test('touch: a tap opens the infobox of a hover map', async () => {
  const view = await pageWith(() => {}, { viewport: { width: 1000, height: 600 }, ready: true });
  await view.context.close();
  const context = await browser.newContext({ viewport: { width: 900, height: 500 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(site.url());
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  const p = await page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const c = m.map.latLngToContainerPoint([-10, -40]);
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left + c.x, y: r.top + c.y };
  });
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  const pinned = await page.evaluate(() => document.querySelector('.zc-infobox').classList.contains('zc-pinned'));
  assert.equal(pinned, true);
  await context.close();
});

test('views: the editing view when the editor left one, zoom limits, the home button', async () => {
  const view = await pageWith((d) => {
    d.map.zoom = 2;
    d.map.y = 5;
    d.map.x = -10;
    d.map.zoom_setting.editing = { zoom: 3, x: 50, y: 10 };
    d.map.zoom_setting.minzoomlevel = 2;
    d.map.zoom_setting.maxzoomlevel = 4;
  });
  const state = () => view.page.evaluate(() => {
    const m = window.zorvocustom.getMap().map;
    const c = m.getCenter();
    return { zoom: m.getZoom(), y: c.lat, x: c.lng, min: m.getMinZoom(), max: m.getMaxZoom() };
  });
  assert.deepEqual(await state(), { zoom: 3, y: 10, x: 50, min: 2, max: 4 });
  await view.page.click('.zc-home');
  await view.page.waitForFunction(() => window.zorvocustom.getMap().map.getZoom() === 2);
  const s = await state();
  assert.ok(Math.abs(s.y - 5) < 1e-9 && Math.abs(s.x + 10) < 1e-9, JSON.stringify(s));
  await view.page.click('.zc-zoom-in');
  await view.page.click('.zc-zoom-in');
  await view.page.click('.zc-zoom-in');
  await view.page.waitForFunction(() => window.zorvocustom.getMap().map.getZoom() === 4);
  await view.context.close();
});
