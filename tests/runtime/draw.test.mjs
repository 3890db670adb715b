// A page built from a data file draws every kind with its style; texts stay texts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc } from './harness.mjs';

let browser;
let site;
let view;

before(async () => {
  browser = await launch();
  site = makeSite(sampleDoc());
  view = await openMap(browser, site.url());
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

test('picture fills the box at zoom 1 inside the container border', async () => {
  const r = await view.page.evaluate(() => {
    const img = document.querySelector('.leaflet-image-layer');
    const map = document.querySelector('.zc-map').getBoundingClientRect();
    const b = img.getBoundingClientRect();
    const frame = getComputedStyle(document.querySelector('.zc-frame'));
    return {
      src: img.getAttribute('src'), complete: img.complete && img.naturalWidth > 0,
      x: b.left - map.left, y: b.top - map.top, w: b.width, h: b.height,
      mapW: map.width, mapH: map.height, border: frame.borderTopWidth, borderColor: frame.borderTopColor,
      zoom: window.zorvocustom.getMap().map.getZoom(),
    };
  });
  assert.equal(r.src, 'picture.svg');
  assert.ok(r.complete, 'picture loaded from a folder whose name holds a blank');
  assert.equal(r.zoom, 1);
  assert.equal(Math.round(r.w), 800);
  assert.equal(Math.round(r.h), 400);
  assert.equal(Math.round(r.x), 0);
  assert.equal(Math.round(r.y), 0);
  assert.equal(r.mapW, 800);
  assert.equal(r.border, '3px');
  assert.equal(r.borderColor, 'rgb(68, 85, 102)');
});

test('markers: icon with size and anchor, label beside it as plain text', async () => {
  const r = await view.page.evaluate(() => {
    const map = window.zorvocustom.getMap();
    const entry = map.entries.marker.get(3);
    const el = entry.layer._icon;
    const img = el.querySelector('img');
    const label = el.querySelector('.zc-label');
    const pt = map.map.latLngToContainerPoint([10, -40]);
    const mapBox = document.querySelector('.zc-map').getBoundingClientRect();
    const ib = img.getBoundingClientRect();
    return {
      src: img.getAttribute('src'), w: ib.width, h: ib.height,
      dx: ib.left - mapBox.left - pt.x, dy: ib.top - mapBox.top - pt.y,
      labelText: label.textContent, labelHtmlChildren: label.children.length,
      color: getComputedStyle(label).color, size: getComputedStyle(label).fontSize,
      labelLeft: label.getBoundingClientRect().left - ib.right,
      tab: el.getAttribute('tabindex'), aria: el.getAttribute('aria-label'),
      otherTab: map.entries.marker.get(5).layer._icon.getAttribute('tabindex'),
    };
  });
  assert.equal(r.src, 'mapicons/pin.svg');
  assert.equal(r.w, 24);
  assert.equal(r.h, 24);
  assert.equal(Math.round(r.dx), -12, 'anchor x moves the icon left');
  assert.equal(Math.round(r.dy), -24, 'anchor y moves the icon up');
  assert.equal(r.labelText, 'Cafe <i>Blue</i>');
  assert.equal(r.labelHtmlChildren, 0);
  assert.equal(r.color, 'rgb(170, 0, 0)');
  assert.equal(r.size, '14px');
  assert.ok(r.labelLeft >= 2 && r.labelLeft <= 8, `label right of the icon (${r.labelLeft})`);
  assert.ok(['0', '-1'].includes(r.tab), `a marker with a link or infobox is one of the overlays' stop (${r.tab})`);
  assert.equal(r.aria, 'Cafe <i>Blue</i>', 'named by its visible label, which holds the name');
  assert.equal(r.otherTab, null, 'a plain marker is not a tab stop');
});

test('title and map label are text with their style', async () => {
  const r = await view.page.evaluate(() => {
    const t = document.querySelector('.zc-title');
    const l = document.querySelector('.zc-maplabel .zc-label');
    return {
      title: t.textContent, titleKids: t.children.length, titleColor: getComputedStyle(t).color,
      titleSize: getComputedStyle(t).fontSize, slot: t.parentElement.className,
      label: l.textContent, labelColor: getComputedStyle(l).color, docTitle: document.title,
    };
  });
  assert.equal(r.title, 'Harbour <b>Walk</b>');
  assert.equal(r.titleKids, 0);
  assert.equal(r.titleColor, 'rgb(18, 52, 86)');
  assert.equal(r.titleSize, '20px');
  assert.match(r.slot, /zc-anchor-2/);
  assert.equal(r.label, 'North <Bay>');
  assert.equal(r.labelColor, 'rgb(0, 0, 255)');
  assert.equal(r.docTitle, 'Harbour <b>Walk</b>');
});

test('paths, curves and areas carry stroke, dash, fill and arrow heads', async () => {
  const r = await view.page.evaluate(() => {
    const map = window.zorvocustom.getMap();
    const attrs = (kind, id) => {
      const p = map.entries[kind].get(id).layer._path;
      const o = {};
      for (const a of ['stroke', 'stroke-width', 'stroke-opacity', 'stroke-dasharray', 'fill', 'fill-opacity', 'marker-start', 'marker-end', 'd']) o[a] = p.getAttribute(a);
      return o;
    };
    const markerOf = (ref) => {
      const id = /#([^)]+)/.exec(ref)[1];
      const m = document.getElementById(id);
      return { cls: m.getAttribute('class'), fill: m.firstChild.getAttribute('fill'), stroke: m.firstChild.getAttribute('stroke'), orient: m.getAttribute('orient') };
    };
    const path = attrs('mappath', 4);
    const curve = attrs('mapcurve', 8);
    return {
      path, curve, poly: attrs('mappoly', 6), rect: attrs('maprect', 7), circle: attrs('mapcircle', 9),
      pathStart: markerOf(path['marker-start']), pathEnd: markerOf(path['marker-end']),
      curveStart: markerOf(curve['marker-start']), curveEnd: markerOf(curve['marker-end']),
    };
  });
  assert.equal(r.path.stroke, '#FF0000');
  assert.equal(r.path['stroke-width'], '3');
  assert.equal(r.path['stroke-dasharray'], '4,4');
  assert.equal(r.path.fill, 'none');
  assert.match(r.pathStart.cls, /zc-arrow-1/);
  assert.equal(r.pathStart.fill, '#FF0000');
  assert.equal(r.pathStart.orient, 'auto-start-reverse');
  assert.match(r.pathEnd.cls, /zc-arrow-2/);
  assert.equal(r.pathEnd.stroke, '#FF0000');
  assert.match(r.curveStart.cls, /zc-arrow-3/);
  assert.match(r.curveEnd.cls, /zc-arrow-1/);
  assert.match(r.curve.d, /C/, 'a curve is drawn with Bezier segments');
  assert.equal(r.curve['stroke-dasharray'], null);
  assert.equal(r.poly.fill, '#00FF00');
  assert.equal(r.poly['fill-opacity'], '0.4');
  assert.equal(r.poly.stroke, '#006600');
  assert.equal(r.rect.fill, '#0000FF');
  assert.equal(r.circle.fill, '#00FFFF');
  assert.match(r.circle.d, /a/i, 'a circle is an arc path');
});

test('rectangle and circle keep their geometry', async () => {
  const r = await view.page.evaluate(() => {
    const map = window.zorvocustom.getMap();
    const rect = map.entries.maprect.get(7).layer.getBounds();
    const c = map.entries.mapcircle.get(9).layer;
    return { s: rect.getSouth(), n: rect.getNorth(), w: rect.getWest(), e: rect.getEast(), cy: c.getLatLng().lat, cx: c.getLatLng().lng, r: c.getRadius() };
  });
  assert.deepEqual(r, { s: -60, n: -40, w: 100, e: 140, cy: -50, cx: -130, r: 20 });
});

test('legend: box style, columns, four key kinds', async () => {
  const r = await view.page.evaluate(() => {
    const el = document.querySelector('.zc-legend');
    const keys = [...el.querySelectorAll('.zc-legend-key')];
    const cs = getComputedStyle(el);
    return {
      slot: el.parentElement.className,
      cols: getComputedStyle(el.querySelector('.zc-legend-grid')).gridTemplateColumns,
      texts: keys.map((k) => k.textContent),
      img: keys[1].querySelector('img').getAttribute('src'),
      imgW: keys[1].querySelector('img').getBoundingClientRect().width,
      box: getComputedStyle(keys[2].querySelector('.zc-legend-symbol')).backgroundColor,
      line: keys[3].querySelector('.zc-legend-symbol') !== null,
      radius: cs.borderTopLeftRadius, border: cs.borderTopWidth, bg: cs.backgroundColor,
    };
  });
  assert.match(r.slot, /zc-anchor-9/);
  assert.equal(r.cols, '90px 90px');
  assert.deepEqual(r.texts, ['Map <Legend>', 'Cafe', 'Park', 'Route']);
  assert.equal(r.img, 'mapicons/pin.svg');
  assert.equal(r.imgW, 16);
  assert.equal(r.box, 'rgba(0, 255, 0, 0.5)');
  assert.ok(r.line);
  assert.equal(r.radius, '4px');
  assert.equal(r.border, '1px');
  assert.equal(r.bg, 'rgba(255, 255, 255, 0.9)');
});

test('home and zoom controls have labels and the three colours', async () => {
  const r = await view.page.evaluate(() => [...document.querySelectorAll('.zc-button')].map((b) => {
    const cs = getComputedStyle(b);
    return { label: b.getAttribute('aria-label'), bg: cs.backgroundColor, border: cs.borderTopColor, color: cs.color, hidden: b.hidden };
  }));
  assert.deepEqual(r.map((b) => b.label), ['Home', 'Zoom in', 'Zoom out']);
  for (const b of r) {
    assert.equal(b.bg, 'rgb(255, 238, 221)');
    assert.equal(b.border, 'rgb(170, 85, 0)');
    assert.equal(b.color, 'rgb(85, 51, 0)');
  }
});

test('the page raised no script error', () => {
  assert.deepEqual(view.errors, []);
});
