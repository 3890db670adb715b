// A flow chart of an online order made of overlays: steps as rectangles, decisions as
// diamonds (polygons), start and end as circles, arrows as paths and curves with arrow heads,
// captions as labels; every step explains itself in its infobox.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, linearGradient, grid } from './lib/svg.mjs';

const W = 1400, H = 900;
const STEP = { w: 200, h: 70 };
const COLOURS = { step: '#1E88E5', decision: '#FB8C00', terminal: '#43A047', problem: '#E53935' };

// [id, kind, caption, x (centre), y (centre), explanation]
const NODES = [
  ['start', 'terminal', 'Order placed', 160, 140, 'The customer confirms the basket in the shop.'],
  ['pay', 'step', 'Take payment', 460, 140, 'Card, bank transfer or invoice; the payment provider answers within seconds.'],
  ['paid', 'decision', 'Paid?', 760, 140, 'Did the payment provider accept the payment?'],
  ['remind', 'problem', 'Send reminder', 760, 360, 'The customer gets an e-mail with a new payment link. After three reminders the order is cancelled.'],
  ['stock', 'decision', 'In stock?', 1080, 140, 'Are all items of the order in the warehouse?'],
  ['backorder', 'problem', 'Order from supplier', 1080, 360, 'Missing items are ordered; the customer is told the new delivery date.'],
  ['pack', 'step', 'Pick and pack', 1080, 560, 'The warehouse collects the items and packs the parcel.'],
  ['ship', 'step', 'Hand to carrier', 760, 560, 'The parcel gets its label and leaves with the afternoon collection.'],
  ['track', 'step', 'Send tracking link', 460, 560, 'The customer can follow the parcel to the door.'],
  ['done', 'terminal', 'Delivered', 160, 560, 'Done! A week later we ask how it went.'],
];

function picture() {
  const defs = linearGradient('fc-bg', [['0', '#FBFCFE'], ['1', '#EEF3F8']]);
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: 'url(#fc-bg)' }),
    grid(0, 0, W, H, 25, { color: '#0D47A1', opacity: 0.05 }),
    rect(60, 700, 1280, 150, { fill: '#FFFFFF', stroke: '#CFD8DC', strokeWidth: 1, rx: 10 }),
    text(90, 740, 'How an order travels', { size: 20, color: '#263238', anchor: 'start', weight: 'bold' }),
    text(90, 770, 'Blue boxes are steps, orange diamonds are questions, red boxes handle problems.', { size: 14, color: '#546E7A', anchor: 'start' }),
    text(90, 795, 'Curved arrows lead back into the flow once a problem is solved.', { size: 14, color: '#546E7A', anchor: 'start' }),
    text(90, 820, 'Point at a shape to read what happens there.', { size: 14, color: '#546E7A', anchor: 'start' }),
  );
}

export default function build(ctx) {
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 260 });
  doc.setTitle('Online order – from basket to door', { anchor: 2, size: 22, color: '#0D47A1' });
  const at = new Map(NODES.map((n) => [n[0], n]));
  const arrow = { stroke: '#546E7A', width: 2.5, end: 1 };
  const edge = (from, to, side) => {
    const [, , , x1, y1] = at.get(from), [, k2, , x2, y2] = at.get(to);
    const half = (k) => (k === 'decision' ? 60 : k === 'terminal' ? 50 : STEP.w / 2);
    const halfH = (k) => (k === 'decision' ? 50 : k === 'terminal' ? 50 : STEP.h / 2);
    const k1 = at.get(from)[1];
    if (side === 'down') return [[x1, y1 + halfH(k1)], [x2, y2 - halfH(k2)]];
    if (side === 'left') return [[x1 - half(k1), y1], [x2 + half(k2), y2]];
    return [[x1 + half(k1), y1], [x2 - half(k2), y2]];
  };
  // Arrows first, so that the shapes cover their ends.
  const flow = [['start', 'pay'], ['pay', 'paid'], ['paid', 'stock'], ['ship', 'track', 'left'], ['track', 'done', 'left'],
    ['pack', 'ship', 'left'], ['paid', 'remind', 'down'], ['stock', 'backorder', 'down'], ['backorder', 'pack', 'down']];
  for (const [a, b, side] of flow) doc.path(`${at.get(a)[2]} → ${at.get(b)[2]}`, edge(a, b, side), { style: arrow });
  // Way back after a reminder, and the in-stock shortcut around the supplier box.
  doc.curve('Paid after reminder → Take payment', [[660, 360], [560, 330], [480, 250], [460, 175]], {
    style: { stroke: '#E53935', width: 2.5, dash: '8,6', end: 1 },
    infobox: infobox({ title: 'Paid after a reminder', lines: ['The order goes back to the payment step.'] }),
  });
  doc.curve('In stock → Pick and pack', [[1140, 140 + 50], [1230, 260], [1240, 420], [1160, 525]], {
    style: { stroke: '#43A047', width: 2.5, end: 1 },
    infobox: infobox({ title: 'Everything in stock', lines: ['The order goes straight to the warehouse.'] }),
  });
  for (const [id, kind, caption, x, y, about] of NODES) {
    const colour = COLOURS[kind];
    const options = {
      fill: colour, fillOpacity: 0.9, highlight: '#FFD54F', highlightOpacity: 0.95, outline: { stroke: '#FFFFFF', width: 2 },
      infobox: infobox({ title: caption, lines: [about] }),
    };
    if (kind === 'decision') doc.poly(caption, [[x, y - 50], [x + 60, y], [x, y + 50], [x - 60, y]], options);
    else if (kind === 'terminal') doc.circle(caption, x, y, 50, options);
    else doc.rect(caption, x - STEP.w / 2, y - STEP.h / 2, STEP.w, STEP.h, options);
    doc.label(caption, x, y, { size: kind === 'step' ? 15 : 13, weight: 'bold', color: '#FFFFFF', shadow: '#000000', shadowOpacity: 0.3, name: id });
  }
  for (const [text, x, y, colour] of [['yes', 870, 126, '#2E7D32'], ['no', 780, 236, '#C62828'], ['yes', 1250, 300, '#2E7D32'], ['no', 1100, 236, '#C62828']])
    doc.label(text, x, y, { size: 13, weight: 'bold', color: colour, name: `answer ${text}` });
  doc.legend('Shapes', [
    { text: 'Start and end', box: COLOURS.terminal }, { text: 'Step', box: COLOURS.step },
    { text: 'Question', box: COLOURS.decision }, { text: 'Problem', box: COLOURS.problem },
    { text: 'Flow', line: '#546E7A' }, { text: 'Back into the flow', line: '#E53935' },
  ], { anchor: 9, columns: 2, columnWidth: 140 });
  doc.setShare('Online order flow chart', 'From basket to door, step by step.');
  return { width: W, picture: ctx.write('flow-paper.svg', picture()), document: doc.toDocument('Online order flow chart', 'From basket to door') };
}
