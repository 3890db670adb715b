// Where a marker's label stands for each position word and offset, and how a legend and the
// infobox look when the data file gives them no style at all.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, makeSite, openMap, sampleDoc } from './harness.mjs';

let browser;
let site;
let view;

// [name, position word, offsetX, offsetY]
const labelRows = [
  ['top', 'top', 0, 0], ['top, offset', 'top', 7, -5],
  ['bottom', 'bottom', 0, 0], ['bottom, offset', 'bottom', -6, 4],
  ['left', 'left', 0, 0], ['left, offset', 'left', -9, 3],
  ['right', 'right', 0, 0], ['right, offset', 'right', 5, 8],
  ['center', 'center', 0, 0], ['center, offset', 'center', 3, -7],
  ['word in capitals', 'LEFT', 0, 0], ['unknown word: right', 'beside', 0, 0],
];

before(async () => {
  browser = await launch();
  const doc = sampleDoc();
  const style = { fontSize: '12px', fontColor: '#000000', fontFamily: 'Arial', fontStyle: 'normal', fontWeight: 'normal', shadowColor: '#FFFFFF', shadowOpacity: 0 };
  doc.map.marker = {};
  labelRows.forEach(([, position, dx, dy], i) => {
    doc.map.marker[100 + i] = {
      categoryid: 0, y: 150 - 30 * (i % 6), x: -300 + 220 * Math.floor(i / 6), name: `M${i}`,
      icon: { type: 'local', path: 'mapicons/dot.svg', width: '20px', height: '16px', anchorx: '-10px', anchory: '-16px' },
      label: { text: 'Label', position, offsetX: `${dx}px`, offsetY: `${dy}px`, style },
    };
  });
  // A legend and an infobox without any style member.
  doc.map.maplegend = { 1: { categoryid: 0, name: 'Bare', columnsPerRow: 1, columnWidth: '90px', anchor: 1, items: { 1: { type: 1, text: 'Bare legend' } } } };
  doc.infobox = { show: 'onclick' };
  site = makeSite(doc);
  view = await openMap(browser, site.url());
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

test('marker labels stand on the side their position names, moved by their offsets', async () => {
  const boxes = await view.page.evaluate((n) => {
    const m = window.zorvocustom.getMap();
    const out = [];
    for (let i = 0; i < n; i++) {
      const el = m.entries.marker.get(100 + i).layer._icon;
      const r = (e) => { const b = e.getBoundingClientRect(); return { l: b.left, t: b.top, r: b.right, b: b.bottom, cx: (b.left + b.right) / 2, cy: (b.top + b.bottom) / 2 }; };
      out.push({ icon: r(el.querySelector('img')), label: r(el.querySelector('.zc-label')) });
    }
    return out;
  }, labelRows.length);
  const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 0.6, `${what}: ${a} is not ${b}`);
  const gap = (g, what) => assert.ok(g >= 0 && g <= 6, `${what}: gap ${g}`);
  labelRows.forEach(([name, position, dx, dy], i) => {
    const { icon, label } = boxes[i];
    const side = { top: 'top', bottom: 'bottom', left: 'left', right: 'right', center: 'center', LEFT: 'left' }[position] || 'right';
    // Without the offsets, where the label would stand.
    const l = { l: label.l - dx, t: label.t - dy, r: label.r - dx, b: label.b - dy, cx: label.cx - dx, cy: label.cy - dy };
    if (side === 'top') { gap(icon.t - l.b, name); near(l.cx, icon.cx, `${name}: centred`); }
    if (side === 'bottom') { gap(l.t - icon.b, name); near(l.cx, icon.cx, `${name}: centred`); }
    if (side === 'left') { gap(icon.l - l.r, name); near(l.cy, icon.cy, `${name}: middle`); }
    if (side === 'right') { gap(l.l - icon.r, name); near(l.cy, icon.cy, `${name}: middle`); }
    if (side === 'center') { near(l.cx, icon.cx, `${name}: centred`); near(l.cy, icon.cy, `${name}: middle`); }
  });
  // The offsets move by exactly their pixels: compare each offset row with its plain row.
  for (let i = 0; i < 10; i += 2) {
    const [name, , dx, dy] = labelRows[i + 1];
    const plain = boxes[i];
    const moved = boxes[i + 1];
    near((moved.label.l - moved.icon.l) - (plain.label.l - plain.icon.l), dx, `${name}: x offset`);
    near((moved.label.t - moved.icon.t) - (plain.label.t - plain.icon.t), dy, `${name}: y offset`);
  }
});

test('a legend without style takes the legend defaults', async () => {
  const r = await view.page.evaluate(() => {
    const cs = getComputedStyle(document.querySelector('.zc-legend'));
    return {
      background: cs.backgroundColor, padding: cs.paddingTop, borderWidth: cs.borderTopWidth,
      borderStyle: cs.borderTopStyle, borderColor: cs.borderTopColor, radius: cs.borderTopLeftRadius,
      fontSize: cs.fontSize, fontFamily: cs.fontFamily, color: cs.color, shadow: cs.boxShadow,
    };
  });
  assert.deepEqual(r, {
    background: 'rgba(255, 255, 255, 0.9)', padding: '5px', borderWidth: '0px', borderStyle: 'solid',
    borderColor: 'rgb(0, 0, 0)', radius: '0px', fontSize: '12px', fontFamily: 'Arial, "Liberation Sans", Helvetica, sans-serif',
    color: 'rgb(0, 0, 0)', shadow: 'rgb(0, 0, 0) 2px 2px 5px 0px',
  });
});

test('an infobox without style takes the infobox defaults', async () => {
  const r = await view.page.evaluate(() => {
    const cs = getComputedStyle(document.querySelector('.zc-infobox'));
    return {
      background: cs.backgroundColor, padding: cs.paddingTop, borderWidth: cs.borderTopWidth,
      borderStyle: cs.borderTopStyle, borderColor: cs.borderTopColor, radius: cs.borderTopLeftRadius,
      fontSize: cs.fontSize, fontFamily: cs.fontFamily, color: cs.color, shadow: cs.boxShadow,
      wrap: cs.overflowWrap, overflow: cs.overflowY, opacity: cs.opacity,
    };
  });
  // The infobox is see-through as a whole (its text too): opacity on the box, not the colour.
  assert.deepEqual(r, {
    background: 'rgb(255, 255, 255)', opacity: '0.9', padding: '0px', borderWidth: '1px', borderStyle: 'solid',
    borderColor: 'rgb(0, 0, 0)', radius: '5px', fontSize: '12px', fontFamily: 'Arial, "Liberation Sans", Helvetica, sans-serif',
    color: 'rgb(0, 0, 0)', shadow: 'rgb(0, 0, 0) 10px 10px 0px 0px', wrap: 'break-word', overflow: 'auto',
  });
});
