// Edit mode driven by real mouse events: each tool reports exactly its message, with ids that
// follow the largest id of the kind and points where the pointer went.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc, call, PROJECT_ID, nextFrame } from './harness.mjs';

let browser;
let site;
let view;
let origin;

const U = PROJECT_ID;

async function setMode(mode) {
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"${mode}"}`);
  await view.page.evaluate(() => window.zorvocustom.whenEditorReady());
  await nextFrame(view.page);
}

// Page coordinates of a map point, and back.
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

async function messages(object, count = 1) {
  await view.page.waitForFunction(([o, n]) => window.__msgs.filter((m) => m.object === o).length >= n, [object, count]);
  const all = await view.page.evaluate((o) => {
    const mine = window.__msgs.filter((m) => m.object === o);
    window.__msgs = window.__msgs.filter((m) => m.object !== o);
    return mine;
  }, object);
  return all;
}

function near(a, b, eps, what) {
  assert.ok(Math.abs(a - b) <= eps, `${what}: ${a} is not near ${b}`);
}

function parsePoints(t) {
  return t.split(' ').map((p) => p.split(',').map(Number));
}

before(async () => {
  browser = await launch();
  site = makeSite(sampleDoc());
  view = await openMap(browser, site.url());
  // Collect the page's JSON console lines inside the page as well, to wait on them.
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
  const box = await view.page.evaluate(() => {
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  origin = box;
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

test('marker tool: a click adds marker 6 (largest id 5 plus 1) where it was clicked', async () => {
  await setMode('marker');
  await view.page.mouse.click(origin.x + 500, origin.y + 300);
  const [m] = await messages('marker');
  const at = await toMap(origin.x + 500, origin.y + 300);
  assert.deepEqual(Object.keys(m), ['object', 'event', 'id', 'x', 'y']);
  assert.equal(m.event, 'newmarker');
  assert.equal(m.id, 6);
  near(m.x, at.lng, 1e-5, 'x');
  near(m.y, at.lat, 1e-5, 'y');
  await view.page.mouse.click(origin.x + 520, origin.y + 320);
  const [m2] = await messages('marker');
  assert.equal(m2.id, 7);
  const drawn = await view.page.evaluate(() => window.zorvocustom.getMap().entries.marker.has(7));
  assert.ok(drawn, 'the page draws the new marker at once');
});

test('label tool: a click adds label 3 with its name as text', async () => {
  await setMode('maplabel');
  await view.page.mouse.click(origin.x + 300, origin.y + 250);
  const [m] = await messages('maplabel');
  assert.deepEqual(Object.keys(m), ['object', 'event', 'id', 'x', 'y']);
  assert.equal(m.event, 'newmaplabel');
  assert.equal(m.id, 3);
  const t = await view.page.evaluate(() => window.zorvocustom.getMap().entries.maplabel.get(3).layer._icon.textContent);
  assert.equal(t, 'Label 3');
});

const clickTools = [
  { kind: 'mappath', id: 5, end: 'dblclick' },
  { kind: 'mapcurve', id: 9, end: 'dblclick' },
  { kind: 'mappoly', id: 7, end: 'first' },
  { kind: 'mappoly', id: 8, end: 'dblclick' },
];
for (const t of clickTools) {
  test(`${t.kind} tool: clicks ended by ${t.end === 'first' ? 'a click on the first point' : 'a double click'} give new${t.kind} ${t.id}`, async () => {
    await setMode(t.kind);
    const pts = [[200, 120], [320, 90], [380, 200]];
    for (const [x, y] of pts.slice(0, -1)) {
      await view.page.mouse.click(origin.x + x, origin.y + y);
    }
    const [lx, ly] = pts[pts.length - 1];
    if (t.end === 'dblclick') {
      await view.page.mouse.dblclick(origin.x + lx, origin.y + ly);
    } else {
      await view.page.mouse.click(origin.x + lx, origin.y + ly);
      await view.page.mouse.click(origin.x + pts[0][0], origin.y + pts[0][1]);
    }
    const [m] = await messages(t.kind);
    assert.deepEqual(Object.keys(m), ['object', 'event', 'id', 'points']);
    assert.equal(m.event, `new${t.kind}`);
    assert.equal(m.id, t.id);
    const got = parsePoints(m.points);
    assert.equal(got.length, 3, `three vertices in ${m.points}`);
    for (let i = 0; i < 3; i++) {
      const want = await toMap(origin.x + pts[i][0], origin.y + pts[i][1]);
      near(got[i][0], want.lat, 1e-5, `vertex ${i} y`);
      near(got[i][1], want.lng, 1e-5, `vertex ${i} x`);
    }
    assert.doesNotMatch(m.points, /e/i, 'no exponent in points');
    await nextFrame(view.page);
    const extra = await view.page.evaluate((k) => window.__msgs.filter((x) => x.object === k).length, t.kind);
    assert.equal(extra, 0, 'exactly one message per shape');
  });
}

test('rectangle tool: a drag gives newmaprect 8 with the four corners', async () => {
  await setMode('maprect');
  const a = { x: origin.x + 100, y: origin.y + 300 };
  const b = { x: origin.x + 220, y: origin.y + 360 };
  await view.page.mouse.move(a.x, a.y);
  await view.page.mouse.down();
  await view.page.mouse.move(a.x + 40, a.y + 20, { steps: 4 });
  await view.page.mouse.move(b.x, b.y, { steps: 4 });
  await view.page.mouse.up();
  const [m] = await messages('maprect');
  assert.deepEqual(Object.keys(m), ['object', 'event', 'id', 'points']);
  assert.equal(m.event, 'newmaprect');
  assert.equal(m.id, 8);
  const p = parsePoints(m.points);
  assert.equal(p.length, 4);
  const A = await toMap(a.x, a.y);
  const B = await toMap(b.x, b.y);
  const ys = p.map((q) => q[0]);
  const xs = p.map((q) => q[1]);
  near(Math.max(...ys), A.lat, 1e-5, 'north');
  near(Math.min(...ys), B.lat, 1e-5, 'south');
  near(Math.min(...xs), A.lng, 1e-5, 'west');
  near(Math.max(...xs), B.lng, 1e-5, 'east');
  const center = await view.page.evaluate(() => window.zorvocustom.getMap().map.getCenter());
  assert.deepEqual([center.lat, center.lng], [0, 0], 'the map did not pan while drawing');
});

test('rectangle tool: a click without a drag draws nothing', async () => {
  await view.page.mouse.click(origin.x + 400, origin.y + 100);
  await nextFrame(view.page);
  const n = await view.page.evaluate(() => window.__msgs.filter((x) => x.object === 'maprect').length);
  assert.equal(n, 0);
});

test('circle tool: a drag from the centre gives newmapcircle 10 with centre and radius', async () => {
  await setMode('mapcircle');
  const c = { x: origin.x + 600, y: origin.y + 250 };
  await view.page.mouse.move(c.x, c.y);
  await view.page.mouse.down();
  await view.page.mouse.move(c.x + 30, c.y, { steps: 3 });
  await view.page.mouse.move(c.x + 60, c.y + 80, { steps: 3 });
  await view.page.mouse.up();
  const [m] = await messages('mapcircle');
  assert.equal(m.event, 'newmapcircle');
  assert.equal(m.id, 10);
  const p = parsePoints(m.points);
  const C = await toMap(c.x, c.y);
  const E = await toMap(c.x + 60, c.y + 80);
  near(p[0][0], C.lat, 1e-5, 'centre y');
  near(p[0][1], C.lng, 1e-5, 'centre x');
  near(Math.hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]), Math.hypot(E.lat - C.lat, E.lng - C.lng), 1e-4, 'radius');
});

test('select tool: dragging a marker reports its new place', async () => {
  await setMode('edit');
  const from = await toPage(10, -40);
  // The pin's picture hangs above its point.
  await view.page.mouse.move(from.x, from.y - 12);
  await view.page.mouse.down();
  // The picture follows the pointer while it is dragged and stays where it was let go.
  const pinCentre = async () => {
    await nextFrame(view.page);
    return view.page.evaluate(() => {
      const r = window.zorvocustom.getMap().entries.marker.get(3).layer._icon.querySelector('img').getBoundingClientRect();
      return { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    });
  };
  await view.page.mouse.move(from.x + 20, from.y - 2, { steps: 5 });
  const during = await pinCentre();
  near(during.x, from.x + 20, 1.5, 'picture x while dragged');
  near(during.y, from.y - 2, 1.5, 'picture y while dragged');
  await view.page.mouse.move(from.x + 50, from.y + 28, { steps: 5 });
  await view.page.mouse.up();
  const after = await pinCentre();
  near(after.x, from.x + 50, 1.5, 'picture x after the drag');
  near(after.y, from.y + 28, 1.5, 'picture y after the drag');
  const got = await messages('marker');
  const pos = got.filter((x) => x.event === 'poschange');
  assert.equal(pos.length, 1, JSON.stringify(got));
  const m = pos[0];
  assert.deepEqual(Object.keys(m), ['object', 'event', 'id', 'x', 'y']);
  assert.equal(m.id, 3);
  const want = await toMap(from.x + 50, from.y + 40);
  near(m.x, want.lng, 0.5, 'x');
  near(m.y, want.lat, 0.5, 'y');
});

test('select tool: clicking a polygon selects it; dragging its vertex reports the new points', async () => {
  const v = await toPage(30, 50);
  const inside = await toPage(20, 40);
  await view.page.mouse.click(inside.x, inside.y);
  const [c] = await messages('mappoly');
  assert.deepEqual(c, { object: 'mappoly', event: 'click', id: 6 });
  await view.page.waitForSelector('.marker-icon');
  await view.page.mouse.move(v.x, v.y);
  await view.page.mouse.down();
  await view.page.mouse.move(v.x + 10, v.y + 10, { steps: 4 });
  await view.page.mouse.move(v.x + 30, v.y + 20, { steps: 4 });
  await view.page.mouse.up();
  const [m] = await messages('mappoly');
  assert.equal(m.event, 'poschange');
  assert.equal(m.id, 6);
  const p = parsePoints(m.points);
  assert.equal(p.length, 4);
  const want = await toMap(v.x + 30, v.y + 20);
  near(p[1][0], want.lat, 1e-5, 'moved vertex y');
  near(p[1][1], want.lng, 1e-5, 'moved vertex x');
  assert.deepEqual(p[0], [20, 20], 'other vertices stay');
});

test('select tool: dragging a rectangle by its body moves all its corners alike', async () => {
  const c = await toPage(-50, 120);
  await view.page.mouse.click(c.x, c.y);
  const [sel] = await messages('maprect');
  assert.deepEqual(sel, { object: 'maprect', event: 'click', id: 7 });
  await view.page.mouse.move(c.x, c.y);
  await view.page.mouse.down();
  await view.page.mouse.move(c.x - 10, c.y - 5, { steps: 4 });
  await view.page.mouse.move(c.x - 40, c.y - 20, { steps: 4 });
  await view.page.mouse.up();
  const [m] = await messages('maprect');
  assert.equal(m.event, 'poschange');
  const p = parsePoints(m.points);
  assert.equal(p.length, 4);
  const from = await toMap(c.x, c.y);
  const to = await toMap(c.x - 40, c.y - 20);
  const ys = p.map((q) => q[0]);
  const xs = p.map((q) => q[1]);
  near(Math.min(...ys), -60 + (to.lat - from.lat), 1e-4, 'south');
  near(Math.max(...ys), -40 + (to.lat - from.lat), 1e-4, 'north');
  near(Math.min(...xs), 100 + (to.lng - from.lng), 1e-4, 'west');
  near(Math.max(...xs), 140 + (to.lng - from.lng), 1e-4, 'east');
});

test('select tool: a circle grows by its rim handle and reports centre and rim', async () => {
  const c = await toPage(-50, -130);
  await view.page.mouse.click(c.x, c.y);
  const [sel] = await messages('mapcircle');
  assert.deepEqual(sel, { object: 'mapcircle', event: 'click', id: 9 });
  const handles = await view.page.evaluate(() => [...document.querySelectorAll('.marker-icon')].map((e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }));
  // The rim handle is the one away from the centre.
  const rim = handles.sort((a, b) => Math.hypot(b.x - c.x, b.y - c.y) - Math.hypot(a.x - c.x, a.y - c.y))[0];
  await view.page.mouse.move(rim.x, rim.y);
  await view.page.mouse.down();
  await view.page.mouse.move(rim.x + 10, rim.y, { steps: 4 });
  await view.page.mouse.move(rim.x + 30, rim.y, { steps: 4 });
  await view.page.mouse.up();
  const [m] = await messages('mapcircle');
  assert.equal(m.event, 'poschange');
  const p = parsePoints(m.points);
  assert.equal(p.length, 2);
  near(p[0][0], -50, 1e-6, 'centre stays');
  near(p[0][1], -130, 1e-6, 'centre stays');
  const end = await toMap(rim.x + 30, rim.y);
  near(Math.hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]), Math.hypot(end.lat + 50, end.lng + 130), 0.05, 'radius');
});

test('Escape while drawing a path and a change of tool leave nothing half drawn', async () => {
  await setMode('mappath');
  await view.page.mouse.click(origin.x + 100, origin.y + 100);
  await view.page.mouse.click(origin.x + 150, origin.y + 120);
  await view.page.keyboard.press('Escape');
  await view.page.mouse.click(origin.x + 200, origin.y + 100);
  await setMode('edit');
  await view.page.mouse.click(origin.x + 780, origin.y + 60);
  await nextFrame(view.page);
  const n = await view.page.evaluate(() => ({
    msgs: window.__msgs.filter((x) => x.object === 'mappath').length,
    temp: document.querySelectorAll('.leaflet-overlay-pane path:not(.zc-overlay)').length,
  }));
  assert.deepEqual(n, { msgs: 0, temp: 0 });
});

test('the editor answering with the set call keeps the shape editable', async () => {
  // The user picked the polygon; every panel edit then answers with the set call alone.
  await call(view.page, 'selectMapPolys', `{"usermap":${U},"id":6}`);
  await nextFrame(view.page);
  const state = () => view.page.evaluate(() => ({
    handles: document.querySelectorAll('.marker-icon').length,
    selected: window.zorvocustom.getMap().entries.mappoly.get(6).layer._path.classList.contains('zc-selected'),
  }));
  const before = await state();
  assert.ok(before.handles >= 4, `vertex handles of the selected polygon (${before.handles})`);
  const item = await view.page.evaluate(() => JSON.parse(JSON.stringify(window.zorvocustom.getMap().entries.mappoly.get(6).item)));
  item.fill = '#123456';
  await call(view.page, 'setMapPolys', `{"usermap":${U},"mappoly":{"6":${JSON.stringify(item)}}}`);
  await nextFrame(view.page);
  const after = await state();
  assert.deepEqual(after, before, 'the set call alone keeps the selection and its handles');
  const fill = await view.page.evaluate(() => window.zorvocustom.getMap().entries.mappoly.get(6).layer._path.getAttribute('fill'));
  assert.equal(fill, '#123456');
});

test('map moves report poschange with zoom and centre', async () => {
  await view.page.evaluate(() => window.zorvocustom.getMap().map.setView([10, 20], 3, { animate: false }));
  const got = await messages('map');
  const m = got[got.length - 1];
  assert.deepEqual(m, { object: 'map', event: 'poschange', zoom: 3, x: 20, y: 10 });
});

// The core bundles only the Leaflet it needs; the edit bundle brings the rest. Both must use
// one copy of every class and of the id counter, or the drawing library's layers would not
// belong to the core's map.
test('the edit tools and the core share one Leaflet', async () => {
  await setMode('edit');
  const r = await view.page.evaluate(() => {
    const L = window.L;
    const um = window.zorvocustom.getMap();
    const marker = um.entries.marker.get(5).layer;
    const tip = L.tooltip();
    const group = L.featureGroup([marker]);
    const before = L.Util.stamp({});
    const fresh = L.marker([0, 0]);
    return {
      map: um.map instanceof L.Map,
      marker: marker instanceof L.Marker && marker instanceof L.Layer,
      tooltip: tip instanceof L.Layer && typeof marker.bindTooltip === 'function',
      group: group.hasLayer(marker),
      ids: L.Util.stamp(fresh) > before,
      pm: !!um.map.pm && !!L.PM,
      simple: typeof L.CRS.Simple.project === 'function' && typeof L.CRS.EPSG3857.project === 'function',
    };
  });
  assert.deepEqual(r, { map: true, marker: true, tooltip: true, group: true, ids: true, pm: true, simple: true });
});

test('no script error during editing', () => {
  assert.deepEqual(view.errors, []);
});

// The editing script arrives after the first tool is chosen; on a large page the user's first
// click can come before it. That click must still add the item, not be lost.
test('a point tool click made before the editing script has arrived still adds its item', async () => {
  const fresh = await openMap(browser, site.url());
  try {
    // Holds the editing script back until the click below has been made.
    await fresh.page.evaluate(() => {
      const append = document.head.appendChild.bind(document.head);
      window.__heldScripts = [];
      document.head.appendChild = (node) => {
        if (node.tagName === 'SCRIPT') {
          window.__heldScripts.push(node);
          return node;
        }
        return append(node);
      };
      window.__releaseScripts = () => {
        document.head.appendChild = append;
        for (const s of window.__heldScripts.splice(0)) append(s);
      };
    });
    await call(fresh.page, 'setMode', `{"usermap":${U},"mode":"maplabel"}`);
    assert.equal(await fresh.page.evaluate(() => !!window.zorvocustom.getMap().editor), false);
    const start = await fresh.page.evaluate(() => {
      const r = document.querySelector('.zc-map').getBoundingClientRect();
      return { x: r.left, y: r.top };
    });
    await fresh.page.mouse.click(start.x + 320, start.y + 260);
    await fresh.page.evaluate(() => window.__releaseScripts());
    await fresh.page.evaluate(() => window.zorvocustom.whenEditorReady());
    const added = await fresh.takeWhen(1, (m) => m && m.event === 'newmaplabel');
    assert.equal(added.length, 1, 'the early click added one label');
    assert.equal(added[0].id, 3);
    assert.deepEqual(fresh.errors, []);
  } finally {
    await fresh.context.close();
  }
});
