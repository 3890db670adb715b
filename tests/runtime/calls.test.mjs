// The editor's calls: set, delete and select update the page in place; questions are answered;
// malformed calls change nothing and leave the page working.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc, call, PROJECT_ID } from './harness.mjs';

const U = PROJECT_ID;
let browser;
let site;
let view;

before(async () => {
  browser = await launch();
  site = makeSite(sampleDoc());
  view = await openMap(browser, site.url());
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"normal"}`);
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

// A marker in the editor's script form: numbers in quotes, lengths with px.
const scriptMarker = '"3":{"categoryid":0,"y":"12.5","x":"-30","name":"Cafe","icon":{"type":"local","path":"mapicons\\/dot.svg","width":"20px","height":"20px","anchorx":"-10px","anchory":"-10px"},"label":{"text":"Caf\\u00e9 \\"Blue\\"","position":"left","offsetX":"0px","offsetY":"0px","style":{"fontSize":"15px","fontColor":"#00AA00","fontFamily":"Georgia","fontStyle":"italic","fontWeight":"bold","shadowColor":"#FFFFFF","shadowOpacity":0.7}},"link":"https:\\/\\/example.invalid\\/x","link_target":"_blank"}';

test('setMarkers in script form redraws that marker only', async () => {
  await view.page.evaluate(() => { window.__other = window.zorvocustom.getMap().entries.marker.get(5).layer._icon; });
  await call(view.page, 'setMarkers', `{"usermap":${U},"marker":{${scriptMarker}}}`);
  const r = await view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const e = m.entries.marker.get(3);
    const ll = e.layer.getLatLng();
    const label = e.layer._icon.querySelector('.zc-label');
    return {
      ll: [ll.lat, ll.lng], src: e.layer._icon.querySelector('img').getAttribute('src'),
      w: e.layer._icon.querySelector('img').style.width, label: label.textContent,
      font: getComputedStyle(label).fontFamily, color: getComputedStyle(label).color,
      weight: getComputedStyle(label).fontWeight, style: getComputedStyle(label).fontStyle,
      otherSame: m.entries.marker.get(5).layer._icon === window.__other && window.__other.isConnected,
      count: document.querySelectorAll('.zc-marker').length,
    };
  });
  assert.deepEqual(r.ll, [12.5, -30]);
  assert.equal(r.src, 'mapicons/dot.svg');
  assert.equal(r.w, '20px');
  assert.equal(r.label, 'Café "Blue"');
  assert.equal(r.font, 'Georgia, "Liberation Serif", serif');
  assert.equal(r.color, 'rgb(0, 170, 0)');
  assert.equal(r.weight, '700');
  assert.equal(r.style, 'italic');
  assert.ok(r.otherSame, 'the other marker kept its element');
  assert.equal(r.count, 2);
});

test('set calls of the shapes, legends, title, category legend and zoom setting apply in place', async () => {
  await call(view.page, 'setMapPaths', `{"usermap":${U},"mappath":{"4":{"categoryid":0,"name":"Route","points":"0,0 10,10 20,0","style":{"stroke":"#123456","strokeWidth":"5","strokeOpacity":"0.5","strokeDasharray":"none","arrowStartType":0,"arrowEndType":3}}}}`);
  await call(view.page, 'setMapCircles', `{"usermap":${U},"mapcircle":{"11":{"categoryid":0,"name":"Circle 11","points":"0,0 0,10","fill":"#FF0000","fillOpacity":"0.25","fillHighlight":"#FFFFFF","fillHighlightOpacity":"0.5","style":{"stroke":"#000000","strokeWidth":"2","strokeOpacity":"1","strokeDasharray":"2,2"}}}}`);
  await call(view.page, 'setMapTitle', `{"usermap":${U},"maptitle":{"text":"New & <title>","style":{"fontSize":"22px","fontColor":"#FF0000","fontFamily":"Arial","fontStyle":"normal","fontWeight":"bold","shadowColor":"#FFFFFF","shadowOpacity":0.7},"anchor":8}}`);
  await call(view.page, 'setMapLegends', `{"usermap":${U},"maplegend":{"1":{"categoryid":0,"name":"Legend 1","style":{"backgroundColor":"#000000","padding":"5px","borderColor":"#000000","borderWidth":"0px","borderStyle":"solid","borderRadius":"0px","opacity":"0.5","fontSize":"12px","fontFamily":"Arial","color":"#FFFFFF","boxShadow":"none"},"icon":{"width":"24px","height":"24px"},"columnsPerRow":1,"columnWidth":"150px","anchor":1,"items":{"1":{"type":3,"text":"Only key","fill":"#FF00FF","opacity":1}}}}}`);
  await call(view.page, 'setCategoryLegend', `{"usermap":${U},"categorylegend":{"mode":0,"enable":true,"style":{"backgroundColor":"#FFFFFF","padding":"5px","borderColor":"#000000","borderWidth":"0px","borderStyle":"solid","borderRadius":"0px","opacity":"0.9","fontSize":"12px","fontFamily":"Arial","color":"#000000","boxShadow":"2px 2px 5px 0px #000000"},"columnsPerRow":1,"columnWidth":"100px","anchor":7,"categoryitems":{"2":{"name":"Sights"}},"items":{"1":{"type":2,"text":"Sights","categoryid":2,"checked":false}}}}`);
  await call(view.page, 'setZoomSetting', `{"usermap":${U},"zoom_setting":{"homeControl":false}}`);
  await call(view.page, 'setZoomSetting', `{"usermap":${U},"zoom_setting":{"draggable":false}}`);
  const r = await view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const path = m.entries.mappath.get(4).layer;
    const circle = m.entries.mapcircle.get(11).layer;
    const title = document.querySelector('.zc-title');
    const legend = document.querySelector('.zc-legend');
    const cat = document.querySelector('.zc-catlegend');
    return {
      path: [path._path.getAttribute('stroke'), path._path.getAttribute('stroke-width'), path._path.getAttribute('stroke-opacity'), !!path._path.getAttribute('marker-end'), !!path._path.getAttribute('marker-start')],
      circle: [circle.getRadius(), circle._path.getAttribute('stroke-dasharray'), circle._path.getAttribute('fill')],
      title: [title.textContent, title.parentElement.className, getComputedStyle(title).color, document.querySelectorAll('.zc-title').length],
      legend: [legend.parentElement.className, legend.textContent, document.querySelectorAll('.zc-legend').length, getComputedStyle(legend).backgroundColor],
      cat: [cat.parentElement.className, cat.querySelectorAll('input').length, m.map.hasLayer(m.entries.marker.get(5).layer)],
      home: document.querySelector('.zc-home').hidden, zoomIn: document.querySelector('.zc-zoom-in').hidden,
      drag: m.map.dragging.enabled(),
    };
  });
  assert.deepEqual(r.path, ['#123456', '5', '0.5', true, false]);
  assert.deepEqual(r.circle, [10, '2,2', '#FF0000']);
  assert.deepEqual(r.title, ['New & <title>', 'zc-anchor zc-anchor-8', 'rgb(255, 0, 0)', 1]);
  assert.deepEqual(r.legend, ['zc-anchor zc-anchor-1', 'Only key', 1, 'rgba(0, 0, 0, 0.5)']);
  assert.deepEqual(r.cat, ['zc-anchor zc-anchor-7', 1, false]);
  assert.equal(r.home, true);
  assert.equal(r.zoomIn, false);
  assert.equal(r.drag, false);
});

test('delete calls remove one overlay; select marks it in edit mode', async () => {
  await call(view.page, 'delMapPaths', `{"usermap":${U},"id":4}`);
  await call(view.page, 'delMarkers', `{"usermap":${U},"id":5}`);
  await call(view.page, 'delMapLegends', `{"usermap":${U},"id":1}`);
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"edit"}`);
  await call(view.page, 'selectMapRects', `{"usermap":${U},"id":7}`);
  const r = await view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    return {
      path: m.entries.mappath.has(4), marker: m.entries.marker.has(5), legend: document.querySelectorAll('.zc-legend').length,
      svgPaths: document.querySelectorAll('path.zc-overlay').length,
      selected: m.entries.maprect.get(7).layer._path.classList.contains('zc-selected'),
    };
  });
  assert.deepEqual(r, { path: false, marker: false, legend: 0, svgPaths: 5, selected: true });
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"normal"}`);
});

test('select with ids marks several overlays of a kind, and the next select clears them', async () => {
  await call(view.page, 'setMapRects', `{"usermap":${U},"maprect":{"9":{"categoryid":0,"name":"B","points":"-10,10 -10,20 -20,20 -20,10","fill":"#FF0000","fillOpacity":"0.5","fillHighlight":"#FFFFFF","fillHighlightOpacity":"0.5","style":{"color":"#000000","opacity":1,"weight":2,"dashArray":"none"}}}}`);
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"edit"}`);
  const marked = () => view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    return [7, 9].map((id) => m.entries.maprect.get(id).layer._path.classList.contains('zc-selected'));
  });
  await call(view.page, 'selectMapRects', `{"usermap":${U},"id":9,"ids":[7,9]}`);
  assert.deepEqual(await marked(), [true, true]);
  await call(view.page, 'selectMapRects', `{"usermap":${U},"id":9}`);
  assert.deepEqual(await marked(), [false, true]);
  await call(view.page, 'setMode', `{"usermap":${U},"mode":"normal"}`);
});

test('questions are answered: getLatLng, getMaxZoom, getMinZoom; zoomTo moves the view', async () => {
  await call(view.page, 'zoomTo', `{"usermap":${U}}`, 3, 22, 114);
  await view.page.waitForFunction(() => window.zorvocustom.getMap().map.getZoom() === 3);
  await view.takeWhen(1, (m) => m.event === 'poschange');
  await call(view.page, 'getLatLng', `{"usermap":${U}}`);
  await call(view.page, 'getMaxZoom', `{"usermap":${U}}`);
  await call(view.page, 'getMinZoom', `{"usermap":${U}}`);
  assert.deepEqual(await view.takeWhen(3, (m) => m.event !== 'poschange'), [
    { object: 'map', event: 'getlatlng', zoom: 3, x: 114, y: 22 },
    { object: 'map', event: 'getmaxzoom', zoom: 3, prezoom: 1 },
    { object: 'map', event: 'getminzoom', zoom: 3, prezoom: 1 },
  ]);
});

// What the page holds: every entry's item, every overlay's element, and the rest of the page
// (title, legends, controls) without the overlays' panes; the view and the mode.
async function pageState() {
  return view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const items = {};
    const elements = {};
    for (const [kind, list] of Object.entries(m.entries)) {
      for (const [id, e] of list) {
        items[`${kind} ${id}`] = JSON.stringify(e.item);
        const el = e.layer && (e.layer._icon || e.layer._path || e.layer._container);
        elements[`${kind} ${id}`] = el ? el.outerHTML : null;
      }
    }
    const frame = document.querySelector('.zc-frame').cloneNode(true);
    for (const pane of frame.querySelectorAll('.leaflet-map-pane')) pane.remove();
    const c = m.map.getCenter();
    return { items, elements, rest: frame.outerHTML, view: [m.map.getZoom(), c.lat, c.lng], mode: m.mode };
  });
}

// Each bad call leaves the page as it was, except for the one item named in `changes`: calls
// with a readable item and unreadable values redraw that item with fallbacks.
const badCalls = [
  ['not JSON at all', 'setMarkers', '"{not json"'],
  ['no argument', 'setMarkers', ''],
  ['null argument', 'setMapTitle', 'null'],
  ['unknown usermap', 'delMapPolys', '{"usermap":1,"id":6}'],
  ['unknown usermap on a set call', 'setMapRects', '{"usermap":1,"maprect":{"7":{"points":"0,0 1,1","fill":"#FF0000"}}}'],
  ['unknown id', 'delMarkers', `{"usermap":${U},"id":424242}`],
  ['id that is text', 'selectMapPaths', `{"usermap":${U},"id":"x"}`],
  ['item that is not an object', 'setMarkers', `{"usermap":${U},"marker":{"8":null,"9":5}}`],
  ['member name that is not an id', 'setMapPolys', `{"usermap":${U},"mappoly":{"abc":{"points":"1,1 2,2 3,1"}}}`],
  ['points that are not numbers', 'setMapPolys', `{"usermap":${U},"mappoly":{"20":{"points":"a,b c,d","fill":"red; x"}}}`, ['mappoly 20']],
  ['marker without icon or label', 'setMarkers', `{"usermap":${U},"marker":{"21":{"y":"zz"}}}`, ['marker 21']],
  ['icon that is text', 'setMarkers', `{"usermap":${U},"marker":{"22":{"y":1,"x":1,"icon":"big","label":7}}}`, ['marker 22']],
  ['category legend that is a number', 'setCategoryLegend', `{"usermap":${U},"categorylegend":5}`],
  ['zoom setting with words', 'setZoomSetting', `{"usermap":${U},"zoom_setting":{"homeControl":"yes","mouseWheel":null}}`],
  ['unknown mode', 'setMode', `{"usermap":${U},"mode":"erase"}`],
  ['zoomTo without numbers', 'zoomTo', `{"usermap":${U}},"a",null`],
  ['legend with broken keys', 'setMapLegends', `{"usermap":${U},"maplegend":{"30":{"items":{"1":null,"2":{"type":"x"}},"style":"bad","icon":3}}}`, ['maplegend 30']],
  ['colour that is not a colour', 'setMapRects', `{"usermap":${U},"maprect":{"7":{"points":"-40,100 -60,140","fill":"url(javascript:1)","style":{"stroke":"expression(1)","strokeWidth":"-3","strokeDasharray":"</path>"}}}}`, ['maprect 7']],
];
for (const [name, fn, args, changes = []] of badCalls) {
  test(`a bad call is ignored: ${name}`, async () => {
    const before = await pageState();
    await view.page.evaluate(`zorvocustom.${fn}(${args});`);
    const after = await pageState();
    const keep = (state) => {
      const out = { ...state, items: { ...state.items }, elements: { ...state.elements } };
      for (const key of changes) {
        delete out.items[key];
        delete out.elements[key];
      }
      // A legend lives outside the overlay panes: it is the one change allowed there.
      if (changes.some((k) => k.startsWith('maplegend '))) delete out.rest;
      return out;
    };
    assert.deepEqual(keep(after), keep(before));
    for (const key of changes) assert.ok(key in after.items, `${key} is taken in`);
  });
}

test('after the bad calls the page still works and raised no error', async () => {
  assert.deepEqual(view.errors, []);
  await call(view.page, 'setMarkers', `{"usermap":${U},"marker":{"40":{"categoryid":0,"y":"1","x":"2","name":"M","icon":{"type":"local","path":"mapicons/dot.svg","width":"16px","height":"16px","anchorx":"-8px","anchory":"-8px"},"label":{"text":"ok","position":"right","offsetX":"0px","offsetY":"0px","style":{}}}}}`);
  const r = await view.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const rect = m.entries.maprect.get(7).layer._path;
    return {
      m40: m.entries.marker.get(40).layer._icon.textContent, rectFill: rect.getAttribute('fill'),
      rectStroke: rect.getAttribute('stroke'), rectDash: rect.getAttribute('stroke-dasharray'),
      poly20: m.entries.mappoly.get(20).layer, mode: m.mode,
    };
  });
  assert.equal(r.m40, 'ok');
  assert.equal(r.rectFill, '#000000');
  assert.equal(r.rectStroke, '#000000');
  assert.equal(r.rectDash, null);
  assert.equal(r.poly20, null, 'a polygon without readable points is kept but not drawn');
  assert.equal(r.mode, 'normal');
});

test('a data file with broken members still draws what it can', async () => {
  const doc = sampleDoc();
  doc.map.width = 'wide';
  doc.map.zoom_setting = 'none';
  doc.map.maptitle = null;
  doc.map.marker['3'].icon = null;
  doc.map.mappath['4'].points = 12;
  doc.infobox = [];
  doc.div = { style: { width: 'x', borderWidth: 'y' } };
  const errors = [];
  const page = await view.context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(site.url());
  await page.evaluate((d) => window.zorvocustom.initUserMap(d), doc);
  await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
  const r = await page.evaluate(() => ({
    markers: document.querySelectorAll('.zc-marker').length, polys: document.querySelectorAll('path.zc-overlay').length,
  }));
  assert.deepEqual(errors, []);
  assert.equal(r.markers, 2);
  assert.ok(r.polys >= 4);
  await page.close();
});
