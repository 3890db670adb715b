// The published map for keyboards and screen readers: axe-core finds no WCAG 2.2 A/AA fault in any
// layout or on a phone, Tab reaches every overlay and control with a visible ring, the map pans to
// a focused overlay, and Escape closes every infobox.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { createRequire } from 'node:module';
import { launch, makeSite, openMap, sampleDoc, sourceDir } from './harness.mjs';
import { grab } from './pixels.mjs';

const require = createRequire(path.join(sourceDir, 'runtime/package.json'));
const AXE = require.resolve('axe-core/axe.min.js');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'];
const LAYOUTS = [
  'zorvocustom.html', 'zorvocustom_left.html', 'zorvocustom_center.html', 'zorvocustom_right.html',
  'zorvocustom_responsive.html',
];

let browser;
let site;

// A rich map: every kind, a legend, the category legend, a title, links and infoboxes.
function richDoc() {
  const doc = sampleDoc();
  doc.map.categorylegend.enable = true;
  doc.map.mappoly['6'].infobox = '<p>Park <b>hours</b></p>';
  doc.map.maprect['7'].infobox = '<p>Block</p>';
  doc.map.mapcircle['9'].link = 'https://example.invalid/pond';
  doc.map.mapcurve['8'].infobox = '<p>Wave</p>';
  return doc;
}

before(async () => {
  browser = await launch();
  site = makeSite(richDoc(), { pages: LAYOUTS });
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

// Colour contrast of text drawn over the author's own picture (title, labels) is the author's.
async function axe(page) {
  await page.addScriptTag({ path: AXE });
  return page.evaluate(async (tags) => {
    const run = (ctx, options) => window.axe.run(ctx, options);
    const all = await run(document, { runOnly: { type: 'tag', values: tags }, rules: { 'color-contrast': { enabled: false } } });
    const colours = await run({ exclude: [['.zc-title'], ['.zc-label']] }, { runOnly: { type: 'rule', values: ['color-contrast'] } });
    return [...all.violations, ...colours.violations].map((v) => ({
      id: v.id, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5),
    }));
  }, TAGS);
}

for (const layout of LAYOUTS) {
  test(`axe: ${layout} at 1366 x 768 has no WCAG 2.2 A/AA violation, with and without an open infobox`, async () => {
    const v = await openMap(browser, site.url(layout), { viewport: { width: 1366, height: 768 } });
    assert.deepEqual(await axe(v.page), []);
    // A pinned infobox with its close button and the overlay's link inside.
    await v.page.evaluate(() => {
      const m = window.zorvocustom.getMap();
      m.activate(m.entries.marker.get(3), { x: 200, y: 150 }, false);
    });
    assert.deepEqual(await axe(v.page), [], 'with the infobox open');
    await v.context.close();
  });
}

for (const layout of ['zorvocustom_responsive.html', 'zorvocustom.html']) {
  test(`axe: ${layout} on a 390 x 844 touch phone has no WCAG 2.2 A/AA violation`, async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.goto(site.url(layout));
    await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
    assert.deepEqual(await axe(page), []);
    if (layout.includes('responsive')) {
      for (const b of await page.$$('.zc-fold-toggle')) await b.tap();
      assert.deepEqual(await axe(page), [], 'with the folded legends open');
    }
    await context.close();
  });
}

// Where a focus ring shows: a marker's icon, otherwise the element itself.
const ringBox = (page) => page.evaluate(() => {
  const el = document.activeElement;
  const target = el.classList.contains('zc-marker') ? el.firstElementChild : el;
  const r = target.getBoundingClientRect();
  return { x: r.left - 6, y: r.top - 6, width: r.width + 12, height: r.height + 12 };
});

async function settle(page) {
  await page.waitForFunction(() => {
    const m = window.zorvocustom.getMap().map;
    return !m._panAnim || !m._panAnim._inProgress;
  });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

function differs(a, b) {
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 60) n++;
  }
  return n;
}

test('keyboard walk: skip link first, every control and the overlays\' stop reached with a visible ring', async () => {
  const v = await openMap(browser, site.url('zorvocustom.html'), { viewport: { width: 1366, height: 768 } });
  const page = v.page;
  const expected = await page.evaluate(() => {
    const names = [];
    for (const el of document.querySelectorAll('.zorvocustom a[href], .zorvocustom button, .zorvocustom input, .zorvocustom [tabindex="0"]')) {
      if (el.offsetParent === null && !el.matches('.zc-skip')) continue;
      if (el.closest('.zc-infobox')) continue;
      el.dataset.walk = String(names.length);
      names.push(el.getAttribute('aria-label') || el.textContent.trim() || el.value);
    }
    return names;
  });
  assert.ok(expected.length >= 7, `a rich page has many stops (${expected.length})`);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'zc-skip', 'the skip link comes first');
  const reached = new Set();
  const faint = [];
  for (let i = 0; i < expected.length + 3; i++) {
    const walk = await page.evaluate(() => document.activeElement.dataset.walk);
    if (walk === undefined) break;
    reached.add(Number(walk));
    await settle(page);
    const clip = await ringBox(page);
    const focused = await grab(page, clip);
    await page.evaluate(() => document.activeElement.blur());
    const plain = await grab(page, clip);
    if (differs(focused, plain) < 12) faint.push(expected[walk]);
    await page.evaluate((w) => document.querySelector(`[data-walk="${w}"]`).focus(), walk);
    await page.keyboard.press('Tab');
  }
  const missed = expected.filter((_, i) => !reached.has(i));
  assert.deepEqual(missed, [], 'every control and overlay is a tab stop');
  assert.deepEqual(faint, [], 'every focused element shows a ring');
  // The other overlays are reached with the arrow keys, each with its ring.
  const overlays = await page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    m.roving.refresh();
    return m.roving.stops.length;
  });
  assert.ok(overlays >= 5, `overlays: ${overlays}`);
  await page.evaluate(() => window.zorvocustom.getMap().roving.focusStop(0));
  for (let i = 0; i < overlays; i++) {
    await settle(page);
    const clip = await ringBox(page);
    const focused = await grab(page, clip);
    const at = await page.evaluate(() => window.zorvocustom.getMap().roving.indexOf(document.activeElement));
    assert.equal(at, i);
    await page.evaluate(() => document.activeElement.blur());
    const plain = await grab(page, clip);
    if (differs(focused, plain) < 12) faint.push(`overlay ${i}`);
    await page.evaluate((k) => window.zorvocustom.getMap().roving.stops[k].el.focus(), i);
    await page.keyboard.press('ArrowRight');
  }
  assert.deepEqual(faint, [], 'every focused overlay shows a ring');
  await v.context.close();
});

test('the skip link takes the keyboard past the map; controls come before overlays', async () => {
  const v = await openMap(browser, site.url('zorvocustom.html'), { viewport: { width: 1366, height: 768 } });
  await v.page.keyboard.press('Tab');
  await v.page.keyboard.press('Enter');
  assert.equal(await v.page.evaluate(() => document.activeElement.className), 'zc-map-end');
  await v.page.keyboard.press('Shift+Tab');
  assert.equal(await v.page.evaluate(() => !!document.activeElement.closest('.zc-map')), true, 'the map is one step back');
  const order = await v.page.evaluate(() => {
    const stops = [...document.querySelectorAll('.zc-map button, .zc-map input, .zc-map [tabindex="0"]')];
    return stops.map((el) => (el.closest('.zc-anchors') ? 'control' : 'overlay'));
  });
  assert.equal(order.indexOf('overlay'), order.lastIndexOf('control') + 1, order.join(' '));
  await v.context.close();
});

test('a focused overlay outside the view is panned into it', async () => {
  const v = await openMap(browser, site.url('zorvocustom.html'), { viewport: { width: 1366, height: 768 } });
  await v.page.evaluate(() => window.zorvocustom.getMap().map.setView([60, 150], 4, { animate: false }));
  const before = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    return m.map.getBounds().contains(m.entries.marker.get(3).layer.getLatLng());
  });
  assert.equal(before, false);
  await v.page.evaluate(() => window.zorvocustom.getMap().entries.marker.get(3).layer._icon.focus());
  await v.page.waitForFunction(() => {
    const m = window.zorvocustom.getMap();
    const r = m.entries.marker.get(3).layer._icon.firstElementChild.getBoundingClientRect();
    const b = m.mapEl.getBoundingClientRect();
    return r.left >= b.left && r.right <= b.right && r.top >= b.top && r.bottom <= b.bottom;
  });
  const scroll = await v.page.evaluate(() => [document.querySelector('.zc-map').scrollLeft, document.querySelector('.zc-map').scrollTop]);
  assert.deepEqual(scroll, [0, 0], 'the map box itself never scrolls');
  await v.context.close();
});

test('Escape closes every infobox, opened from the keyboard or by hover, and the box is named', async () => {
  const v = await openMap(browser, site.url('zorvocustom.html'), { viewport: { width: 1366, height: 768 } });
  const ids = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const out = [];
    for (const [kind, list] of Object.entries(m.entries)) {
      for (const [id, e] of list) {
        if (e.item.infobox && e.layer && e.layer._map) out.push([kind, id, (e.layer._icon || e.layer._path).getAttribute('aria-label')]);
      }
    }
    return out;
  });
  assert.ok(ids.length >= 4);
  for (const [kind, id, name] of ids) {
    await v.page.evaluate(([k, i]) => {
      const e = window.zorvocustom.getMap().entries[k].get(i);
      (e.layer._icon || e.layer._path).focus();
    }, [kind, id]);
    await v.page.keyboard.press('Enter');
    const open = await v.page.evaluate(() => {
      const el = document.querySelector('.zc-infobox');
      return { hidden: el.hidden, role: el.getAttribute('role'), label: el.getAttribute('aria-label') };
    });
    assert.deepEqual(open, { hidden: false, role: 'dialog', label: name }, `${kind} ${id}`);
    await v.page.keyboard.press('Escape');
    assert.equal(await v.page.evaluate(() => document.querySelector('.zc-infobox').hidden), true, `${kind} ${id} closed`);
    const back = await v.page.evaluate(([k, i]) => {
      const e = window.zorvocustom.getMap().entries[k].get(i);
      return document.activeElement === (e.layer._icon || e.layer._path);
    }, [kind, id]);
    assert.equal(back, true, `focus back on ${kind} ${id}`);
  }
  // A hover box: Escape with the pointer still on the marker.
  const p = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const r = m.entries.marker.get(3).layer._icon.firstElementChild.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await v.page.mouse.move(p.x, p.y);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-infobox').hidden), false);
  await v.page.keyboard.press('Escape');
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-infobox').hidden), true);
  await v.context.close();
});

test('a hover infobox stays while the pointer moves from its overlay onto it', async () => {
  const v = await openMap(browser, site.url('zorvocustom.html'), { viewport: { width: 1366, height: 768 } });
  const p = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const r = m.entries.marker.get(3).layer._icon.firstElementChild.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await v.page.mouse.move(p.x, p.y);
  const box = await v.page.evaluate(() => {
    const r = document.querySelector('.zc-infobox').getBoundingClientRect();
    return { x: r.left + 20, y: r.top + 20 };
  });
  await v.page.mouse.move(box.x, box.y, { steps: 4 });
  // Well past the grace a box left alone would have: still open while the pointer rests on it.
  await v.page.waitForTimeout(800);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-infobox').hidden), false);
  assert.equal(await v.page.evaluate(() => document.querySelector('.zc-infobox').matches(':hover')), true);
  await v.page.mouse.move(5, 740);
  await v.page.waitForFunction(() => document.querySelector('.zc-infobox').hidden);
  await v.context.close();
});
