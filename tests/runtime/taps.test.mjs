// Labels never swallow a click or a tap: on a phone every overlay with an infobox or a link has
// points where a tap reaches it (found with elementFromPoint over a fine grid of the map), a
// small marker catches taps over at least 44 x 44 px, and on the desktop a click on a box's
// name opens the box's infobox.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, sampleDoc } from './harness.mjs';
import { publishedSamples, visit, PHONE } from './published.mjs';

let browser;
let samples;

before(async () => {
  browser = await launch();
  samples = publishedSamples();
});

after(async () => {
  await browser?.close();
  samples?.cleanup();
});

// Overlays a visitor can act on, and for each the number of grid points whose topmost element
// belongs to it.
function tapCounts(page, step) {
  return page.evaluate((s) => {
    const m = window.zorvocustom.getMap();
    const owner = (el) => {
      for (let e = el; e; e = e.parentElement || e.parentNode) {
        if (e.zcEntry) return e.zcEntry;
        if (e.classList && e.classList.contains('zc-map')) return null;
      }
      return null;
    };
    const counts = new Map();
    for (const list of Object.values(m.entries)) {
      for (const e of list.values()) if (e.active && e.layer && e.layer._map) counts.set(e, 0);
    }
    const r = m.mapEl.getBoundingClientRect();
    const right = Math.min(r.right, window.innerWidth);
    const bottom = Math.min(r.bottom, window.innerHeight);
    for (let y = r.top + 1; y < bottom; y += s) {
      for (let x = r.left + 1; x < right; x += s) {
        const e = owner(document.elementFromPoint(x, y));
        if (e && counts.has(e)) counts.set(e, counts.get(e) + 1);
      }
    }
    return [...counts].map(([e, n]) => ({ name: e.item.name, kind: e.kind, n }));
  }, step);
}

for (const sample of ['company-structure', 'convention-center-map']) {
  test(`on a phone every overlay of ${sample} has points a tap reaches`, async () => {
    const { url } = samples.publish(sample);
    const v = await visit(browser, url('zorvocustom_responsive.html'), PHONE);
    const counts = await tapCounts(v.page, 2);
    assert.ok(counts.length >= 12, `overlays to tap: ${counts.length}`);
    assert.deepEqual(counts.filter((c) => c.n === 0).map((c) => c.name), [], 'overlays without a tappable point');
    assert.deepEqual(v.errors, []);
    await v.context.close();
  });
}

test('on the desktop a click on the name of a box opens that box', async () => {
  const { url, doc } = samples.publish('company-structure');
  const v = await visit(browser, url());
  const names = Object.values(doc.map.maprect).map((r) => r.name).slice(0, 6);
  for (const name of names) {
    const p = await v.page.evaluate((n) => {
      const m = window.zorvocustom.getMap();
      const label = [...m.entries.maplabel.values()].find((e) => e.item.label.text === n);
      const r = label.layer._icon.querySelector('.zc-label').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, name);
    await v.page.mouse.click(p.x, p.y);
    const box = await v.page.evaluate(() => {
      const el = document.querySelector('.zc-infobox');
      return { hidden: el.hidden, pinned: el.classList.contains('zc-pinned'), name: el.getAttribute('aria-label') };
    });
    assert.deepEqual(box, { hidden: false, pinned: true, name }, `a click on "${name}"`);
    await v.page.keyboard.press('Escape');
  }
  await v.context.close();
});

// Small markers (26 px in a sample, 16 px in a test map): a tap a little off the icon still
// reaches it, under a finger as far as 20 px from its middle, with a mouse 10 px.
test('a small marker catches taps over 44 x 44 px on touch and 24 x 24 px with a mouse', async () => {
  const doc = sampleDoc();
  doc.map.marker['5'].infobox = '<p>Tower</p>';
  const site = makeSite(doc);
  const cases = [
    [samples.publish('convention-center-map').url('zorvocustom_responsive.html'), PHONE, 20],
    [site.url(), PHONE, 20],
    [site.url(), { viewport: { width: 1000, height: 600 } }, 10],
  ];
  for (const [url, options, half] of cases) {
    const v = await visit(browser, url, options);
    const r = await v.page.evaluate((d) => {
      const m = window.zorvocustom.getMap();
      const out = [];
      for (const e of m.entries.marker.values()) {
        if (!e.active || !e.layer._map) continue;
        const img = e.layer._icon.querySelector('img').getBoundingClientRect();
        const cx = img.left + img.width / 2;
        const cy = img.top + img.height / 2;
        const box = m.mapEl.getBoundingClientRect();
        const seen = cx - d > box.left && cx + d < Math.min(box.right, window.innerWidth)
          && cy - d > box.top && cy + d < Math.min(box.bottom, window.innerHeight);
        if (!seen) continue;
        // No point falls through to the map. Within the 24 px square a point reaches the marker
        // or what a visitor sees of a marker beside it; further out, where markers crowd, it may
        // reach the neighbour's own area.
        const missed = [[-d, -d], [d, -d], [-d, d], [d, d], [0, 0]].filter(([dx, dy]) => {
          const el = document.elementFromPoint(cx + dx, cy + dy);
          const mk = el && el.closest('.zc-marker');
          return !mk || (d <= 12 && mk.zcEntry !== e && el.classList.contains('zc-hit'));
        });
        out.push({ name: e.item.name, size: Math.round(img.width), missed });
      }
      return out;
    }, half);
    assert.ok(r.length >= 1, `markers in view: ${r.length}`);
    const small = r.filter((x) => x.size < 2 * half);
    assert.ok(small.length >= 1, JSON.stringify(r));
    assert.deepEqual(small.filter((x) => x.missed.length), [], url);
    await v.context.close();
  }
  site.cleanup();
});
