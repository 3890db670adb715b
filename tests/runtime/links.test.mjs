// Overlay links on a published page: a link whose scheme, as the browser reads it, would run
// script is never followed from any kind of overlay, whatever control characters hide it;
// web, mail, telephone and relative links are.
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

// Every kind that carries a link, with a spot that belongs to it alone.
const KINDS = [
  ['marker', 3],
  ['mappath', 4],
  ['mappoly', 6],
  ['maprect', 7],
  ['mapcurve', 8],
  ['mapcircle', 9],
];

// Each would run `window.__ran = 1` if the page followed it.
const HOSTILE = {
  'leading NUL': '\u0000javascript:window.__ran=1',
  'leading SOH': '\u0001javascript:window.__ran=1',
  'leading unit separator': '\u001fjavascript:window.__ran=1',
  'tab inside the scheme': 'java\tscript:window.__ran=1',
  'line feed inside the scheme': 'java\nscript:window.__ran=1',
  'carriage return inside the scheme': 'java\rscript:window.__ran=1',
  'blank first': ' javascript:window.__ran=1',
  'mixed case': 'JaVaScRiPt:window.__ran=1',
  'controls and blanks mixed': '\u0000 \u0002\tjav\na\tscript:window.__ran=1',
  'trailing controls': 'javascript:window.__ran=1\u0000\u0001',
  'data address': 'data:text/html,<script>opener.__ran=1</script>',
  'vbscript': 'vbscript:msgbox(1)',
};

// Followed, and to the address the browser would open.
const ALLOWED = {
  web: ['https://example.invalid/a?b=1#c', 'https://example.invalid/a?b=1#c'],
  'plain http': ['http://example.invalid/', 'http://example.invalid/'],
  mail: ['mailto:someone@example.invalid', 'mailto:someone@example.invalid'],
  telephone: ['tel:+4930123456', 'tel:+4930123456'],
  'relative page': ['other page.html', null],  // resolved against the page, checked below
  'blank around': ['  https://example.invalid/x  ', 'https://example.invalid/x'],
};

async function pageWithLinks(link, target) {
  const doc = sampleDoc();
  for (const [kind, id] of KINDS) {
    doc.map[kind][id].link = link;
    doc.map[kind][id].link_target = target;
    delete doc.map[kind][id].infobox;  // a click then follows the link at once
  }
  const view = await openMap(browser, site.url());
  await view.page.evaluate((d) => {
    window.__opened = [];
    window.open = (u, t) => { window.__opened.push([u, t]); return null; };
    window.zorvocustom.initUserMap(d);
  }, doc);
  await view.page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  return view;
}

// A point of the overlay's own element (the middle of a line, the middle of an area, the
// marker's icon), checked to be the topmost element there.
async function spotOf(page, kind, id) {
  return page.evaluate(([k, i]) => {
    const layer = window.zorvocustom.getMap().entries[k].get(i).layer;
    const el = layer._icon || layer._path;
    let x;
    let y;
    if (layer._path && (k === 'mappath' || k === 'mapcurve')) {
      const p = el.getPointAtLength(el.getTotalLength() / 2);
      const m = el.getScreenCTM();
      x = m.a * p.x + m.c * p.y + m.e;
      y = m.b * p.x + m.d * p.y + m.f;
    } else {
      // A marker's own box has no size; its picture inside has.
      const sized = [el, ...el.querySelectorAll('*')].find((n) => n.getBoundingClientRect().width > 0);
      const r = sized.getBoundingClientRect();
      x = r.left + r.width / 2;
      y = r.top + r.height / 2;
    }
    const hit = document.elementFromPoint(x, y);
    return { x, y, own: hit === el || el.contains(hit) };
  }, [kind, id]);
}

for (const target of ['', '_blank']) {
  test(`links that would run script are never followed (target "${target || 'same window'}")`, async () => {
    for (const [name, link] of Object.entries(HOSTILE)) {
      const view = await pageWithLinks(link, target);
      for (const [kind, id] of KINDS) {
        const spot = await spotOf(view.page, kind, id);
        assert.ok(spot.own, `${kind} cannot be clicked on its own`);
        await view.page.mouse.click(spot.x, spot.y);
      }
      // A javascript: address runs as a task after the click; let it have its turn.
      await view.page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
      const state = await view.page.evaluate(() => ({ ran: window.__ran, opened: window.__opened, url: location.href }));
      assert.equal(state.ran, undefined, `${name}: script ran`);
      assert.deepEqual(state.opened, [], `${name}: opened ${JSON.stringify(state.opened)}`);
      assert.equal(state.url, site.url(), `${name}: the page went away`);
      await view.context.close();
    }
  });
}

test('web, mail, telephone and relative links are followed from every kind', async () => {
  for (const [name, [link, expected]] of Object.entries(ALLOWED)) {
    const view = await pageWithLinks(link, '_blank');
    for (const [kind, id] of KINDS) {
      const spot = await spotOf(view.page, kind, id);
      assert.ok(spot.own, `${kind} cannot be clicked on its own`);
      await view.page.mouse.click(spot.x, spot.y);
    }
    const opened = await view.page.evaluate(() => window.__opened);
    const want = expected ?? new URL(link, site.url()).href;
    assert.deepEqual(opened, KINDS.map(() => [want, '_blank']), name);
    await view.context.close();
  }
});

test('an overlay with an infobox offers its link inside the box only when it may be followed', async () => {
  for (const [link, shown] of [[HOSTILE['leading SOH'], null], [HOSTILE['tab inside the scheme'], null],
    ['https://example.invalid/cafe', 'https://example.invalid/cafe']]) {
    const doc = sampleDoc();
    doc.map.marker['3'].link = link;
    const view = await openMap(browser, site.url());
    await view.page.evaluate((d) => window.zorvocustom.initUserMap(d), doc);
    await view.page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
    const spot = await spotOf(view.page, 'marker', 3);
    await view.page.mouse.click(spot.x, spot.y);
    const row = await view.page.evaluate(() => {
      const r = document.querySelector('.zc-infobox-link');
      const a = r && r.querySelector('a');
      return { boxOpen: !document.querySelector('.zc-infobox').hidden, href: r && !r.hidden && a ? a.href : null };
    });
    assert.equal(row.boxOpen, true, 'the infobox did not open');
    assert.equal(row.href, shown, JSON.stringify(link));
    await view.context.close();
  }
});
