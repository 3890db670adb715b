// The select tool with several overlays, driven by real mouse events: Shift or Ctrl with a click
// adds an overlay to the selection or takes it out, Shift with a drag over the free map draws a
// band, and dragging one of several selected overlays moves them all with one message.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc, call, PROJECT_ID, nextFrame } from './harness.mjs';

let browser;
let site;
let view;
let origin;

const U = PROJECT_ID;

function doc() {
  const d = sampleDoc();
  const rect = d.map.maprect[7];
  d.map.maprect[10] = { ...rect, name: 'Shed', points: '-40,40 -40,80 -60,80 -60,40' };
  return d;
}

async function toPage(lat, lng) {
  const p = await view.page.evaluate(([a, b]) => window.zorvocustom.getMap().map.latLngToContainerPoint([a, b]), [lat, lng]);
  return { x: origin.x + p.x, y: origin.y + p.y };
}
async function toMap(x, y) {
  return view.page.evaluate(([a, b]) => {
    const ll = window.zorvocustom.getMap().map.containerPointToLatLng([a, b]);
    return { lat: ll.lat, lng: ll.lng };
  }, [x - origin.x, y - origin.y]);
}

// The messages the page wrote since the last call.
async function settle() {
  await nextFrame(view.page);
  return view.page.evaluate(() => window.__msgs.splice(0));
}

async function marked(kind) {
  return view.page.evaluate((k) => {
    const out = [];
    for (const [id, e] of window.zorvocustom.getMap().entries[k]) {
      const el = e.layer && (e.layer._path || e.layer._icon);
      if (el && el.classList.contains('zc-selected')) out.push(id);
    }
    return out.sort((a, b) => a - b);
  }, kind);
}

async function withKey(key, fn) {
  await view.page.keyboard.down(key);
  try {
    await fn();
  } finally {
    await view.page.keyboard.up(key);
  }
}

async function drag(from, to) {
  await view.page.mouse.move(from.x, from.y);
  await view.page.mouse.down();
  await view.page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await view.page.mouse.move(to.x, to.y, { steps: 4 });
  await view.page.mouse.up();
}

function parsePoints(t) {
  return t.split(' ').map((p) => p.split(',').map(Number));
}

function near(a, b, eps, what) {
  assert.ok(Math.abs(a - b) <= eps, `${what}: ${a} is not near ${b}`);
}

before(async () => {
  browser = await launch();
  site = makeSite(doc());
  view = await openMap(browser, site.url());
  await view.page.evaluate(() => {
    window.__msgs = [];
    const log = console.log.bind(console);
    console.log = (t) => {
      try {
        window.__msgs.push(JSON.parse(t));
      } catch (e) {
        window.__msgs.push(t);
      }
      log(t);
    };
  });
  origin = await view.page.evaluate(() => {
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"edit"}`);
  await view.page.evaluate(() => window.zorvocustom.whenEditorReady());
  await nextFrame(view.page);
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

test('Shift+click and Ctrl+click add an overlay of the same kind and take it out again', async () => {
  const a = await toPage(-50, 120);
  const b = await toPage(-50, 60);
  await view.page.mouse.click(a.x, a.y);
  assert.deepEqual(await settle(), [{ object: 'maprect', event: 'click', id: 7 }]);
  await withKey('Shift', () => view.page.mouse.click(b.x, b.y));
  assert.deepEqual(await settle(), [{ object: 'maprect', event: 'select', ids: [7, 10] }]);
  assert.deepEqual(await marked('maprect'), [7, 10]);
  // Ctrl on the one the panel shows takes it out; the other one is shown now.
  await withKey('Control', () => view.page.mouse.click(b.x, b.y));
  assert.deepEqual(await settle(), [{ object: 'maprect', event: 'select', ids: [7] }]);
  assert.deepEqual(await marked('maprect'), [7]);
  // A plain click selects that one alone.
  await withKey('Control', () => view.page.mouse.click(b.x, b.y));
  await settle();
  await view.page.mouse.click(b.x, b.y);
  assert.deepEqual(await settle(), [{ object: 'maprect', event: 'click', id: 10 }]);
  assert.deepEqual(await marked('maprect'), [10]);
});

test('Shift+click on an overlay of another kind starts a new selection of that kind', async () => {
  const pond = await toPage(-50, -130);
  await withKey('Shift', () => view.page.mouse.click(pond.x, pond.y));
  assert.deepEqual(await settle(), [{ object: 'mapcircle', event: 'select', ids: [9] }]);
  assert.deepEqual(await marked('maprect'), []);
  assert.deepEqual(await marked('mapcircle'), [9]);
});

test('a band drawn with Shift over the free map selects what lies wholly inside, of the kind it holds most of', async () => {
  const centre = await view.page.evaluate(() => window.zorvocustom.getMap().map.getCenter());
  // Marker 5 (one) and rectangles 7 and 10 (two) lie inside; the path and the circle do not.
  const from = await toPage(-10, 30);
  const to = await toPage(-70, 150);
  await withKey('Shift', async () => {
    await drag(from, to);
    // The band shows while it is drawn and goes when the button is let go.
    assert.equal(await view.page.evaluate(() => document.querySelectorAll('.zc-band').length), 0);
  });
  assert.deepEqual(await settle(), [{ object: 'maprect', event: 'select', ids: [7, 10] }]);
  assert.deepEqual(await marked('maprect'), [7, 10]);
  assert.deepEqual(await marked('mapcircle'), []);
  const after = await view.page.evaluate(() => window.zorvocustom.getMap().map.getCenter());
  assert.deepEqual([after.lat, after.lng], [centre.lat, centre.lng], 'the map did not pan');
});

test('dragging one of several selected rectangles moves all of them, reported in one message', async () => {
  const grab = await toPage(-50, 120);
  const start = await toMap(grab.x, grab.y);
  const end = await toMap(grab.x - 30, grab.y - 25);
  await drag(grab, { x: grab.x - 30, y: grab.y - 25 });
  const msgs = await settle();
  assert.equal(msgs.length, 1, JSON.stringify(msgs));
  const [m] = msgs;
  assert.equal(m.object, 'maprect');
  assert.equal(m.event, 'poschange');
  assert.deepEqual(m.items.map((i) => i.id), [7, 10]);
  const dy = end.lat - start.lat;
  const dx = end.lng - start.lng;
  const was = { 7: [-60, -40, 100, 140], 10: [-60, -40, 40, 80] };
  for (const item of m.items) {
    assert.deepEqual(Object.keys(item), ['id', 'points']);
    const p = parsePoints(item.points);
    const ys = p.map((q) => q[0]);
    const xs = p.map((q) => q[1]);
    const [s, n, w, e] = was[item.id];
    near(Math.min(...ys), s + dy, 1e-4, `south of ${item.id}`);
    near(Math.max(...ys), n + dy, 1e-4, `north of ${item.id}`);
    near(Math.min(...xs), w + dx, 1e-4, `west of ${item.id}`);
    near(Math.max(...xs), e + dx, 1e-4, `east of ${item.id}`);
  }
  // Both are still selected, and the release was no click.
  assert.deepEqual(await marked('maprect'), [7, 10]);
});

test('the editor answering with set calls keeps the several selected and movable', async () => {
  const map = () => view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    return { 7: m.entries.maprect.get(7).item, 10: m.entries.maprect.get(10).item };
  });
  const items = await map();
  for (const id of [7, 10]) {
    await call(view.page, 'setMapRects', `{"usermap":${U},"maprect":{"${id}":${JSON.stringify(items[id])}}}`);
  }
  await call(view.page, 'selectMapRects', `{"usermap":${U},"id":10,"ids":[7,10]}`);
  await nextFrame(view.page);
  assert.deepEqual(await marked('maprect'), [7, 10]);
  const p = parsePoints(items[10].points);
  const grab = await toPage((p[0][0] + p[2][0]) / 2, (p[0][1] + p[2][1]) / 2);
  await drag(grab, { x: grab.x + 20, y: grab.y });
  const [m] = await settle();
  assert.equal(m.event, 'poschange');
  assert.deepEqual(m.items.map((i) => i.id), [7, 10]);
});

test('several markers move together and report their points', async () => {
  const cafe = await toPage(10, -40);
  const tower = await toPage(-20, 60);
  // The pin's picture hangs above its point, the dot is centred on it.
  await view.page.mouse.click(cafe.x, cafe.y - 12);
  await withKey('Shift', () => view.page.mouse.click(tower.x, tower.y));
  const sel = await settle();
  assert.deepEqual(sel[sel.length - 1], { object: 'marker', event: 'select', ids: [3, 5] });
  assert.deepEqual(await marked('marker'), [3, 5]);
  const before = await view.page.evaluate(() => {
    const m = window.zorvocustom.getMap().entries.marker;
    return [m.get(3).layer.getLatLng(), m.get(5).layer.getLatLng()];
  });
  const from = { x: tower.x, y: tower.y };
  const a = await toMap(from.x, from.y);
  const b = await toMap(from.x + 40, from.y + 30);
  await drag(from, { x: from.x + 40, y: from.y + 30 });
  const msgs = await settle();
  assert.equal(msgs.length, 1, JSON.stringify(msgs));
  assert.deepEqual(msgs[0].items.map((i) => Object.keys(i)), [['id', 'x', 'y'], ['id', 'x', 'y']]);
  for (const [k, item] of msgs[0].items.entries()) {
    near(item.y, before[k].lat + (b.lat - a.lat), 1e-4, `y of marker ${item.id}`);
    near(item.x, before[k].lng + (b.lng - a.lng), 1e-4, `x of marker ${item.id}`);
  }
});

test('the editor clearing the several markers leaves each to its own dragging again', async () => {
  await call(view.page, 'selectMarkers', `{"usermap":${U},"id":3,"ids":[3]}`);
  await nextFrame(view.page);
  assert.deepEqual(await marked('marker'), [3]);
  const dragging = await view.page.evaluate(() => {
    const m = window.zorvocustom.getMap().entries.marker;
    return [m.get(3).layer.dragging.enabled(), m.get(5).layer.dragging.enabled()];
  });
  assert.deepEqual(dragging, [true, true]);
});

test('no script error while selecting several', () => {
  assert.deepEqual(view.errors, []);
});
