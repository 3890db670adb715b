// A company's structure chart made of overlays: boxes (rectangles) for the people, their names
// and roles as labels, connector lines as paths, and an infobox with a portrait for each.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, circle, ellipse, path, linearGradient, grid } from './lib/svg.mjs';

const W = 1400, H = 820;
const BOX_W = 190, BOX_H = 70;

const DEPARTMENTS = {
  board: { text: 'Management', color: '#283593' },
  product: { text: 'Product', color: '#00897B' },
  sales: { text: 'Sales & Marketing', color: '#EF6C00' },
  ops: { text: 'Operations', color: '#6A1B9A' },
};

// [id, parent, name, role, department, x (centre), y (top)]
const PEOPLE = [
  ['ceo', null, 'Helena Brandt', 'Chief Executive', 'board', 700, 110],
  ['cpo', 'ceo', 'Marco Rossi', 'Head of Product', 'product', 280, 290],
  ['cso', 'ceo', 'Aisha Bello', 'Head of Sales', 'sales', 700, 290],
  ['coo', 'ceo', 'Lars Nilsson', 'Head of Operations', 'ops', 1120, 290],
  ['eng', 'cpo', 'Priya Nair', 'Engineering Lead', 'product', 170, 470],
  ['des', 'cpo', 'Tom Becker', 'Design Lead', 'product', 390, 470],
  ['mkt', 'cso', 'Julia Santos', 'Marketing', 'sales', 590, 470],
  ['acc', 'cso', 'Kenji Mori', 'Key Accounts', 'sales', 810, 470],
  ['fin', 'coo', 'Sofia Klein', 'Finance', 'ops', 1010, 470],
  ['hr', 'coo', 'Omar Farouk', 'People & Culture', 'ops', 1230, 470],
  ['dev', 'eng', 'Dev team (12)', 'Web and mobile apps', 'product', 170, 640],
  ['sup', 'acc', 'Support team (6)', 'Customer help desk', 'sales', 810, 640],
  ['it', 'fin', 'IT & Facilities (4)', 'Offices and systems', 'ops', 1010, 640],
];

const SKIN = ['#F1C27D', '#C68642', '#8D5524', '#E0AC69', '#FFDBAC'];
const HAIR = ['#3E2723', '#212121', '#A1887F', '#FFB74D', '#5D4037'];

function portrait(i, colour) {
  const skin = SKIN[i % SKIN.length], hair = HAIR[(i * 3) % HAIR.length];
  const defs = linearGradient('bg', [['0', '#ECEFF1'], ['1', '#CFD8DC']]);
  return svg(120, 120, defs,
    rect(0, 0, 120, 120, { fill: 'url(#bg)' }),
    path('M 14 120 Q 20 82 60 80 Q 100 82 106 120 Z', { fill: colour }),
    rect(52, 70, 16, 14, { fill: skin }),
    ellipse(60, 50, 24, 28, { fill: skin }),
    path('M 35 48 Q 36 18 60 18 Q 86 18 85 48 Q 80 32 60 30 Q 42 32 35 48 Z', { fill: hair }),
    circle(51, 52, 2.5, { fill: '#263238' }), circle(69, 52, 2.5, { fill: '#263238' }),
    path('M 52 64 Q 60 70 68 64', { fill: 'none', stroke: '#6D4C41', strokeWidth: 2 }));
}

function picture() {
  const defs = linearGradient('paper', [['0', '#FFFFFF'], ['1', '#EEF2F6']]);
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: 'url(#paper)' }),
    grid(0, 0, W, H, 20, { color: '#1A237E', opacity: 0.05 }),
    text(80, 60, 'Northwind Solutions', { size: 28, color: '#1A237E', anchor: 'start', weight: 'bold' }),
    text(80, 88, 'Company structure · 2026', { size: 15, color: '#5C6BC0', anchor: 'start' }),
    rect(40, 770, 300, 2, { fill: '#C5CAE9' }),
    text(40, 795, 'Point at a person for details; click for their page.', { size: 13, color: '#7986CB', anchor: 'start' }),
  );
}

export default function build(ctx) {
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 300 });
  const byId = new Map(PEOPLE.map((p) => [p[0], p]));
  // Connectors first, so that the boxes lie over their ends.
  for (const [id, parent] of PEOPLE) {
    if (!parent) continue;
    const p = byId.get(parent), c = byId.get(id);
    const y1 = p[6] + BOX_H, y2 = c[6], mid = (y1 + y2) / 2;
    doc.path(`${p[2]} – ${c[2]}`, [[p[5], y1], [p[5], mid], [c[5], mid], [c[5], y2]], {
      style: { stroke: '#7986CB', width: 2 },
    });
  }
  const media = {};
  PEOPLE.forEach(([id, , name, role, dep, x, y], i) => {
    const d = DEPARTMENTS[dep];
    const team = name.includes('team') || name.includes('(');
    const file = `person-${id}.png`;
    if (!team) media[file] = ctx.write(`person-${id}.svg`, portrait(i, d.color));
    doc.rect(name, x - BOX_W / 2, y, BOX_W, BOX_H, {
      fill: d.color, fillOpacity: team ? 0.55 : 0.9, highlight: '#FFD54F', highlightOpacity: 0.9,
      outline: { stroke: '#FFFFFF', width: 2 },
      link: `https://example.com/people/${id}`, target: '_blank',
      infobox: infobox(team
        ? { title: name, lines: [role, `Department: ${d.text}`] }
        : { title: name, lines: [role, `Department: ${d.text}`, `Reports to: ${byId.get(PEOPLE[i][1])?.[2] ?? 'the board'}`],
          image: file, width: 120, height: 120, layout: 2 }),
    });
    doc.label(name, x, y + 26, { size: 15, weight: 'bold', color: '#FFFFFF', shadow: '#000000', shadowOpacity: 0.3 });
    doc.label(role, x, y + 50, { size: 12, color: '#FFFFFF', shadow: '#000000', shadowOpacity: 0.3, name: `${name}: ${role}` });
  });
  doc.legend('Departments', Object.values(DEPARTMENTS).map((d) => ({ text: d.text, box: d.color })), { anchor: 3, columnWidth: 150 });
  doc.setShare('Northwind Solutions – company structure', 'Who leads what, with a portrait of everyone.');
  return { width: W, picture: ctx.write('chart-paper.svg', picture()), media, document: doc.toDocument('Company structure', 'Northwind Solutions') };
}
