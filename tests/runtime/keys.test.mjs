// The map for keyboards: the overlays are one Tab stop with the arrow keys, Home, End and typed
// letters between them in reading order, a feature of several overlays (same name and link) is
// one stop, the skip link leads past the map, and an infobox hands the focus on: into it with
// Tab, from its end to the next overlay, and back to its overlay when it closes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc } from './harness.mjs';
import { publishedSamples, visit } from './published.mjs';

let browser;
let samples;
let world;

before(async () => {
  browser = await launch();
  samples = publishedSamples();
  world = samples.publish('world-map');
});

after(async () => {
  await browser?.close();
  samples?.cleanup();
});

// A button after the map, where the visitor's Tab goes on in the page.
async function withButtonAfter(page) {
  await page.evaluate(() => {
    const b = document.createElement('button');
    b.id = 'after';
    b.textContent = 'After the map';
    document.body.appendChild(b);
  });
}

const focusedName = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return el.id || el.getAttribute('aria-label') || el.className;
});

test('the world map is passed with at most three Tabs, and its overlays are one stop', async () => {
  const v = await visit(browser, world.url());
  await withButtonAfter(v.page);
  let tabs = 0;
  await v.page.keyboard.press('Tab');
  tabs++;
  assert.equal(await v.page.evaluate(() => document.activeElement.className), 'zc-skip');
  await v.page.keyboard.press('Enter');
  while (tabs < 10 && await focusedName(v.page) !== 'after') {
    await v.page.keyboard.press('Tab');
    tabs++;
  }
  assert.ok(tabs <= 3, `Tabs to pass the map: ${tabs}`);
  assert.equal(await focusedName(v.page), 'after');

  // Without the skip link: every stop inside the map, the overlays among them once.
  await v.page.evaluate(() => document.activeElement.blur());
  await v.page.keyboard.press('Tab');
  const stops = [];
  for (let i = 0; i < 40; i++) {
    await v.page.keyboard.press('Tab');
    const s = await v.page.evaluate(() => {
      const el = document.activeElement;
      return { id: el.id, overlay: !!el.zcEntry };
    });
    if (s.id === 'after') break;
    stops.push(s);
  }
  assert.equal(stops.filter((s) => s.overlay).length, 1, `overlay stops among ${stops.length}`);
  assert.ok(stops.length <= 12, `stops in the map: ${stops.length}`);
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

test('the arrow keys reach every country of the world map once, in reading order; Home, End, letters', async () => {
  const v = await visit(browser, world.url());
  const expected = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const keys = new Set();
    for (const list of Object.values(m.entries)) {
      for (const e of list.values()) {
        if (e.active && e.layer && e.layer._map) keys.add(`${e.item.name.trim().toLowerCase()}\n${(e.item.link || '').trim()}`);
      }
    }
    window.zcReached = [];
    m.mapEl.addEventListener('focusin', (ev) => {
      const e = ev.target.zcEntry;
      if (e) window.zcReached.push(`${e.item.name.trim().toLowerCase()}\n${(e.item.link || '').trim()}`);
    });
    return [...keys];
  });
  assert.ok(expected.length >= 150, `countries: ${expected.length}`);
  await v.page.evaluate(() => document.querySelector('.zc-map [tabindex="0"].leaflet-interactive, .zc-map .zc-marker[tabindex="0"]').focus());
  await v.page.keyboard.press('Home');
  await v.page.evaluate(() => { window.zcReached = [window.zcReached.pop()]; });
  for (let i = 0; i < expected.length + 2; i++) await v.page.keyboard.press('ArrowRight');
  const walk = await v.page.evaluate(() => window.zcReached);
  assert.equal(walk.length, expected.length, 'one step per country, none past the last');
  assert.deepEqual([...walk].sort(), [...expected].sort());
  // Reading order: each stop starts no higher than a row above the one before.
  const tops = await v.page.evaluate(() => window.zorvocustom.getMap().roving.stops.map((s) => {
    const r = s.el.getBoundingClientRect();
    return r.top + r.height / 2;
  }));
  for (let i = 1; i < tops.length; i++) assert.ok(tops[i] > tops[i - 1] - 24 - 1, `stop ${i}`);

  await v.page.keyboard.press('Home');
  assert.equal(await v.page.evaluate(() => window.zorvocustom.getMap().roving.stops[0].el === document.activeElement), true);
  await v.page.keyboard.press('ArrowLeft');
  assert.equal(await v.page.evaluate(() => window.zorvocustom.getMap().roving.stops[0].el === document.activeElement), true, 'no step before the first');
  await v.page.keyboard.press('End');
  assert.equal(await v.page.evaluate(() => {
    const s = window.zorvocustom.getMap().roving.stops;
    return s[s.length - 1].el === document.activeElement;
  }), true);
  for (const [keys, start] of [['br', 'br'], ['ca', 'ca'], ['n', 'n'], ['nn', 'n']]) {
    await v.page.waitForTimeout(900);
    const before = await focusedName(v.page);
    await v.page.keyboard.type(keys);
    const name = (await focusedName(v.page)).toLowerCase();
    assert.ok(name.startsWith(start), `typed "${keys}": ${name}`);
    if (keys === 'nn') assert.notEqual(name, before.toLowerCase(), 'the same letter again goes on');
  }
  // The focused overlay stays the map's Tab stop.
  const last = await focusedName(v.page);
  await v.page.keyboard.press('Shift+Tab');
  await v.page.keyboard.press('Tab');
  assert.equal(await focusedName(v.page), last);
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

test('overlays of one feature (same name and link) are one stop', async () => {
  const doc = sampleDoc();
  doc.map.mappoly['6'].link = 'https://example.invalid/park';
  doc.map.maprect['7'] = { ...doc.map.maprect['7'], name: 'Park', link: 'https://example.invalid/park' };
  doc.map.maprect['10'] = { ...doc.map.maprect['7'], name: 'Park', link: 'https://example.invalid/other', points: '-70,0 -70,20 -80,20 -80,0' };
  const site = makeSite(doc);
  const v = await openMap(browser, site.url());
  const stops = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    m.roving.refresh();
    return m.roving.stops.map((s) => `${s.entry.kind} ${s.entry.id}`);
  });
  const parks = stops.filter((s) => s === 'mappoly 6' || s === 'maprect 7');
  assert.equal(parks.length, 1, stops.join(', '));
  assert.ok(stops.includes('maprect 10'), 'the same name with another link is a stop of its own');
  await v.context.close();
  site.cleanup();
});

test('an infobox hands the focus on: Tab into it, from its end to the next overlay, back when closed', async () => {
  const doc = sampleDoc();
  doc.map.marker['3'].infobox = '<p>Best <a href="https://example.invalid/menu">menu</a></p>';
  doc.map.mappoly['6'].infobox = '<p>Park</p>';
  const site = makeSite(doc);
  const v = await openMap(browser, site.url());
  const page = v.page;
  const stopOf = (kind, id) => page.evaluate(([k, i]) => {
    const m = window.zorvocustom.getMap();
    m.roving.refresh();
    return m.roving.indexOf(m.entries[k].get(i).layer._icon || m.entries[k].get(i).layer._path);
  }, [kind, id]);
  const cafe = await stopOf('marker', 3);
  assert.ok(cafe >= 0);
  await page.evaluate(() => window.zorvocustom.getMap().entries.marker.get(3).layer._icon.focus());
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.querySelector('.zc-infobox').hidden), false);
  const inBox = [];
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('Tab');
    const where = await page.evaluate(() => {
      const el = document.activeElement;
      if (el.closest('.zc-infobox')) return `box:${el.getAttribute("aria-label") || el.textContent.trim()}`;
      const m = window.zorvocustom.getMap();
      return el.zcEntry ? `stop:${m.roving.indexOf(el)}` : `other:${el.className}`;
    });
    inBox.push(where);
    if (!where.startsWith('box:')) break;
  }
  assert.deepEqual(inBox, ['box:menu', 'box:Open link', 'box:Close', `stop:${cafe + 1}`]);

  // Closed by its button or by Escape, the box gives the focus back to its overlay.
  for (const how of ['button', 'Escape']) {
    await page.evaluate(() => window.zorvocustom.getMap().entries.marker.get(3).layer._icon.focus());
    await page.keyboard.press('Enter');
    if (how === 'button') {
      await page.focus('.zc-infobox-close');
      await page.keyboard.press('Enter');
    } else {
      await page.keyboard.press('Escape');
    }
    const back = await page.evaluate(() => ({
      hidden: document.querySelector('.zc-infobox').hidden,
      back: document.activeElement === window.zorvocustom.getMap().entries.marker.get(3).layer._icon,
    }));
    assert.deepEqual(back, { hidden: true, back: true }, how);
  }
  assert.deepEqual(v.errors, []);
  await v.context.close();
  site.cleanup();
});

test('the skip link and the end of the map speak the page\'s language', async () => {
  const site = makeSite(sampleDoc());
  const v = await openMap(browser, site.url());
  const en = await v.page.evaluate(() => [document.querySelector('.zc-skip').textContent, document.querySelector('.zc-map-end').textContent]);
  assert.deepEqual(en, ['Skip the map', 'End of the map']);
  await v.page.evaluate(() => {
    document.documentElement.lang = 'de';
    const m = window.zorvocustom.getMap();
    m.build();
  });
  const de = await v.page.evaluate(() => [document.querySelector('.zc-skip').textContent, document.querySelector('.zc-map-end').textContent]);
  assert.deepEqual(de, ['Karte überspringen', 'Ende der Karte']);
  await v.context.close();
  site.cleanup();
});
