// Boxes over the map: legend styles whose pixel values cannot be read, and how closely the
// hover infobox follows the pointer at each sensitivity.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc } from './harness.mjs';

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

async function show(doc) {
  const view = await openMap(browser, site.url());
  await view.page.evaluate((d) => window.zorvocustom.initUserMap(d), doc);
  await view.page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  return view;
}

const legendCases = [
  {
    name: 'unreadable values take the editor\'s reading defaults',
    style: { padding: 'wide', borderWidth: 'thick', borderRadius: 'round' },
    want: { padding: '0px', border: '1px', radius: '5px' },
  },
  {
    name: 'missing values keep the style\'s own defaults',
    style: { padding: undefined, borderWidth: undefined, borderRadius: undefined },
    want: { padding: '5px', border: '0px', radius: '0px' },
  },
  {
    name: 'readable values are drawn as written',
    style: { padding: '7px', borderWidth: '3px', borderRadius: '2px' },
    want: { padding: '7px', border: '3px', radius: '2px' },
  },
];

for (const c of legendCases) {
  test(`legend and category legend boxes: ${c.name}`, async () => {
    const doc = sampleDoc();
    const apply = (st) => {
      for (const [k, v] of Object.entries(c.style)) {
        if (v === undefined) delete st[k];
        else st[k] = v;
      }
    };
    doc.map.maplegend['1'].style = { ...doc.map.maplegend['1'].style };
    apply(doc.map.maplegend['1'].style);
    doc.map.categorylegend.enable = true;
    doc.map.categorylegend.style = { ...doc.map.categorylegend.style };
    apply(doc.map.categorylegend.style);
    const view = await show(doc);
    const got = await view.page.evaluate(() => ['.zc-legend', '.zc-catlegend'].map((sel) => {
      const cs = getComputedStyle(document.querySelector(sel));
      return { padding: cs.paddingTop, border: cs.borderTopWidth, radius: cs.borderTopLeftRadius };
    }));
    assert.deepEqual(got[0], c.want, 'legend');
    assert.deepEqual(got[1], c.want, 'category legend');
    await view.context.close();
  });
}

// Sensitivity 0 follows every pixel; 30 waits until the pointer has moved 30 pixels.
const followCases = [
  { sensitivity: 0, move: 1, follows: true },
  { sensitivity: 15, move: 14, follows: false },
  { sensitivity: 15, move: 15, follows: true },
  { sensitivity: 30, move: 29, follows: false },
  { sensitivity: 30, move: 30, follows: true },
];

test('the hover infobox follows the pointer the less the higher the sensitivity value', async () => {
  const view = await show(sampleDoc());
  for (const c of followCases) {
    const doc = sampleDoc();
    doc.infobox.style.sensitivity = c.sensitivity;
    const moved = await view.page.evaluate(([d, move]) => {
      window.zorvocustom.initUserMap(d);
      const m = window.zorvocustom.getMap();
      const owner = m.entries.mappath.get(4);
      m.infobox.show(owner, 'Route info', { x: 100, y: 100 }, false);
      const before = m.infobox.el.style.transform;
      m.infobox.follow(owner, { x: 100 + move, y: 100 });
      return m.infobox.el.style.transform !== before;
    }, [doc, c.move]);
    assert.equal(moved, c.follows, `sensitivity ${c.sensitivity}, a move of ${c.move} px`);
  }
  await view.context.close();
});
