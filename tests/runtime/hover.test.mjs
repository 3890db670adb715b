// The hover infobox for pointers: on its way from an overlay to the overlay's box the pointer
// crosses other overlays and the box keeps its content; Escape dismisses a box until the pointer
// has left the overlay under it and come back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './harness.mjs';
import { publishedSamples, visit } from './published.mjs';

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

// A point of the page where the overlay of that name is the topmost element, near the middle
// of its part seen in the map.
function pointOn(page, name) {
  return page.evaluate((n) => {
    const m = window.zorvocustom.getMap();
    const map = m.mapEl.getBoundingClientRect();
    for (const list of Object.values(m.entries)) {
      for (const e of list.values()) {
        const el = e.layer && (e.layer._path || e.layer._icon);
        if (!el || e.item.name !== n) continue;
        const r = el.getBoundingClientRect();
        const hits = [];
        for (let y = Math.max(r.top, map.top) + 1; y < Math.min(r.bottom, map.bottom); y += 3) {
          for (let x = Math.max(r.left, map.left) + 1; x < Math.min(r.right, map.right); x += 3) {
            const at = document.elementFromPoint(x, y);
            if (at === el || (at && el.contains(at))) hits.push({ x, y });
          }
        }
        if (hits.length) return hits[Math.floor(hits.length / 2)];
      }
    }
    return null;
  }, name);
}

const boxState = (page) => page.evaluate(() => {
  const el = document.querySelector('.zc-infobox');
  const r = el.getBoundingClientRect();
  return { hidden: el.hidden, name: el.getAttribute('aria-label'), x: r.left + r.width / 2, y: r.top + r.height / 2 };
});

test('the hover box keeps its country while the pointer travels to it across others', async () => {
  const { url } = samples.publish('world-map');
  const v = await visit(browser, url(), { viewport: { width: 1700, height: 1150 } });
  const page = v.page;
  const names = ['Germany', 'Ukraine', 'Iran', 'Nigeria', 'Colombia', 'Kazakhstan'];
  const lost = [];
  let crossed = 0;
  for (const name of names) {
    await page.mouse.move(2, 2);
    await page.waitForFunction(() => document.querySelector('.zc-infobox').hidden);
    const p = await pointOn(page, name);
    assert.ok(p, `${name} is in view`);
    await page.mouse.move(p.x - 3, p.y - 3);
    await page.mouse.move(p.x, p.y, { steps: 2 });
    await page.waitForFunction((n) => document.querySelector('.zc-infobox').getAttribute('aria-label') === n, name);
    const box = await boxState(page);
    const seen = new Set();
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      const x = p.x + ((box.x - p.x) * i) / steps;
      const y = p.y + ((box.y - p.y) * i) / steps;
      await page.mouse.move(x, y);
      seen.add((await boxState(page)).name);
      // What lies under the box's path, had the box not been there.
      const under = await page.evaluate(([a, b]) => {
        const ib = document.querySelector('.zc-infobox');
        ib.style.visibility = 'hidden';
        const el = document.elementFromPoint(a, b);
        ib.style.visibility = '';
        return el && el.zcEntry ? el.zcEntry.item.name : null;
      }, [x, y]);
      if (under && under !== name) crossed++;
    }
    const end = await boxState(page);
    if (seen.size !== 1 || !seen.has(name) || end.hidden || end.name !== name) lost.push(`${name}: ${[...seen].join(', ')}`);
  }
  assert.ok(crossed >= 3, `the ways crossed other countries (${crossed} steps)`);
  assert.deepEqual(lost, []);

  // Resting on another country, the box takes that country.
  const p = await pointOn(page, 'Brazil');
  await page.mouse.move(p.x, p.y, { steps: 4 });
  await page.waitForFunction(() => document.querySelector('.zc-infobox').getAttribute('aria-label') === 'Brazil');
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

test('Escape dismisses a hover box resting over its overlay until the pointer leaves and comes back', async () => {
  const { url } = samples.publish('house-plans-with-photos');
  const v = await visit(browser, url(), { viewport: { width: 1700, height: 1150 } });
  const page = v.page;
  const p = await pointOn(page, 'Kitchen');
  await page.mouse.move(p.x - 3, p.y - 3);
  await page.mouse.move(p.x, p.y, { steps: 2 });
  await page.waitForFunction(() => !document.querySelector('.zc-infobox').hidden);
  // Onto the box, where the kitchen lies under it.
  const box = await boxState(page);
  await page.mouse.move(box.x, box.y, { steps: 4 });
  const under = await page.evaluate(([a, b]) => {
    const ib = document.querySelector('.zc-infobox');
    ib.style.visibility = 'hidden';
    const el = document.elementFromPoint(a, b);
    ib.style.visibility = '';
    return el && el.zcEntry ? el.zcEntry.item.name : null;
  }, [box.x, box.y]);
  assert.ok(under, 'an overlay lies under the box');
  await page.keyboard.press('Escape');
  assert.equal((await boxState(page)).hidden, true);
  // The pointer rests and wiggles where the box was: the box stays away.
  await page.mouse.move(box.x + 1, box.y + 1);
  await page.mouse.move(box.x + 2, box.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.equal((await boxState(page)).hidden, true, 'dismissed while the pointer stays');
  // Away and back: the box comes again.
  await page.mouse.move(2, 2, { steps: 3 });
  const q = await pointOn(page, under);
  await page.mouse.move(q.x, q.y, { steps: 3 });
  await page.waitForFunction((n) => {
    const el = document.querySelector('.zc-infobox');
    return !el.hidden && el.getAttribute('aria-label') === n;
  }, under);
  assert.deepEqual(v.errors, []);
  await v.context.close();
});
