// Strokes as the visitor sees them: dash patterns show gaps at every width the editor offers,
// solid lines keep round ends, and arrow heads stay visible on thin lines.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc } from './harness.mjs';
import { grab, distance } from './pixels.mjs';

const PATTERNS = ['2,2', '4,4', '8,8', '16,16'];
const WIDTHS = [1, 2, 4, 8];
const WHITE = [255, 255, 255];

let browser;
let site;

// A white map without picture or boxes, holding only the given paths.
function plainDoc(paths) {
  const doc = sampleDoc();
  const m = doc.map;
  m.src = '';
  m.maptitle = { text: '' };
  m.zoom_setting.homeControl = false;
  m.zoom_setting.zoomControl = false;
  for (const k of ['marker', 'maplabel', 'mappoly', 'maprect', 'mapcurve', 'maplegend', 'mapcircle']) m[k] = {};
  m.mappath = {};
  paths.forEach((p, i) => {
    m.mappath[i + 1] = {
      categoryid: 0, name: `Line ${i + 1}`, points: p.points,
      style: {
        stroke: '#000000', strokeWidth: p.width, strokeOpacity: 1, strokeDasharray: p.dash || 'none',
        arrowStartType: 0, arrowEndType: p.end || 0,
      },
    };
  });
  doc.div.style = { ...doc.div.style, backgroundColor: '#FFFFFF', opacity: 1, borderWidth: '0px' };
  return doc;
}

async function show(doc) {
  const view = await openMap(browser, site.url());
  await view.page.evaluate((d) => window.zorvocustom.initUserMap(d), doc);
  await view.page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  view.at = (lat, lng) => view.page.evaluate(([a, b]) => {
    const p = window.zorvocustom.getMap().map.latLngToContainerPoint([a, b]);
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left + p.x, y: r.top + p.y };
  }, [lat, lng]);
  return view;
}

before(async () => {
  browser = await launch();
  site = makeSite(sampleDoc());
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

const cases = [];
for (const dash of PATTERNS) for (const width of WIDTHS) cases.push({ dash, width });

test('dashed lines show gaps at every offered pattern and width; solid lines stay unbroken', async () => {
  const rows = cases.map((c, i) => ({ ...c, y: 60 - i * 8.5 }));
  const solid = { dash: 'none', width: 4, y: 60 - rows.length * 8.5 };
  const view = await show(plainDoc([...rows, solid].map((r) => ({
    points: `${r.y},-150 ${r.y},150`, width: r.width, dash: r.dash,
  }))));
  // Column by column, how much of the line's band is inked.
  const profile = async (r) => {
    const a = await view.at(r.y, -140);
    const b = await view.at(r.y, 140);
    const half = r.width / 2 + 2;
    const px = await grab(view.page, { x: a.x, y: a.y - half, width: b.x - a.x, height: 2 * half });
    const ink = [];
    for (let x = 0; x < px.w; x++) {
      let s = 0;
      for (let y = 0; y < px.h; y++) s += 255 - px.at(x, y)[0];
      ink.push(s);
    }
    const max = Math.max(...ink);
    return { max, gaps: ink.filter((v) => v < 0.2 * max).length, dashes: ink.filter((v) => v > 0.8 * max).length };
  };
  for (const r of rows) {
    const p = await profile(r);
    assert.ok(p.max > 0, `line "${r.dash}" at width ${r.width} is drawn`);
    assert.ok(p.gaps >= 10, `"${r.dash}" at width ${r.width} shows its gaps (${p.gaps} empty columns)`);
    assert.ok(p.dashes >= 10, `"${r.dash}" at width ${r.width} shows its dashes (${p.dashes} inked columns)`);
  }
  const s = await profile(solid);
  assert.equal(s.gaps, 0, 'a solid line has no gaps');
  const caps = await view.page.evaluate(() => [...document.querySelectorAll('path.zc-overlay')].map((p) => p.getAttribute('stroke-linecap')));
  assert.equal(caps[caps.length - 1], 'round', 'solid lines keep their round ends');
  await view.context.close();
});

// Arrow heads: the height of the inked band just around the line's end.
const heads = [
  { name: 'triangle at width 1', end: 1, width: 1, min: 7 },
  { name: 'two strokes at width 1', end: 2, width: 1, min: 7 },
  { name: 'dot at width 1', end: 3, width: 1, min: 5 },
  { name: 'triangle at width 2', end: 1, width: 2, min: 7 },
  { name: 'triangle at width 5 grows with the line', end: 1, width: 5, min: 17 },
  { name: 'dot at width 5 grows with the line', end: 3, width: 5, min: 9 },
];

test('arrow heads read at a glance on thin lines and grow with the width', async () => {
  const rows = heads.map((h, i) => ({ ...h, y: 60 - i * 24 }));
  const view = await show(plainDoc(rows.map((r) => ({ points: `${r.y},-100 ${r.y},0`, width: r.width, end: r.end }))));
  for (const r of rows) {
    const e = await view.at(r.y, 0);
    const px = await grab(view.page, { x: e.x - 14, y: e.y - 20, width: 22, height: 40 });
    let tallest = 0;
    for (let x = 0; x < px.w; x++) {
      let top = -1;
      let bottom = -1;
      for (let y = 0; y < px.h; y++) {
        if (distance(px.at(x, y), WHITE) > 100) {
          if (top < 0) top = y;
          bottom = y;
        }
      }
      if (top >= 0) tallest = Math.max(tallest, bottom - top + 1);
    }
    assert.ok(tallest >= r.min, `${r.name}: head ${tallest} px tall, at least ${r.min}`);
  }
  await view.context.close();
});

test('a long curve is drawn through fewer points at the current zoom, its ends where they were', async () => {
  const n = 5000;
  const pts = [];
  for (let i = 0; i < n; i++) {
    const t = i / (n - 1);
    pts.push(`${(Math.sin(t * 40) * 30).toFixed(5)},${(t * 300 - 150).toFixed(5)}`);
  }
  const doc = plainDoc([]);
  doc.map.mapcurve = {
    1: {
      categoryid: 0, name: 'Trace', points: pts.join(' '),
      style: { stroke: '#000000', strokeWidth: 2, strokeOpacity: 1, strokeDasharray: 'none', arrowStartType: 0, arrowEndType: 1 },
    },
  };
  const view = await show(doc);
  const r = await view.page.evaluate(() => {
    const layer = window.zorvocustom.getMap().entries.mapcurve.get(1).layer;
    const d = layer._path.getAttribute('d');
    const nums = d.match(/-?[\d.]+/g).map(Number);
    const ll = layer.getLatLngs();
    const first = layer._map.latLngToLayerPoint(ll[0]);
    const last = layer._map.latLngToLayerPoint(ll[ll.length - 1]);
    return {
      segments: (d.match(/C/g) || []).length, start: [nums[0], nums[1]], end: nums.slice(-2),
      first: [first.x, first.y], last: [last.x, last.y],
    };
  });
  assert.ok(r.segments > 20 && r.segments < n / 5, `${r.segments} segments for ${n} points`);
  assert.deepEqual(r.start, r.first, 'the curve starts at its first point');
  assert.deepEqual(r.end, r.last, 'and ends at its last point');
  await view.context.close();
});
