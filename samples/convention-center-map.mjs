// A convention centre: three exhibition halls with booths, conference rooms and the foyer;
// booths and rooms carry categories for the category legend, a dashed route leads from the
// entrance to the halls, services are markers.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, grid, linearGradient, path, group, circle } from './lib/svg.mjs';

const W = 1500, H = 960;

const CATEGORIES = [
  { name: 'Digital & Media', color: '#3949AB' },
  { name: 'Health & Care', color: '#00897B' },
  { name: 'Education', color: '#FB8C00' },
  { name: 'Conference rooms', color: '#6D4C41' },
];

const HALLS = [
  { name: 'Hall 1', x: 80, y: 110, w: 420, h: 470, category: 0 },
  { name: 'Hall 2', x: 540, y: 110, w: 420, h: 470, category: 1 },
  { name: 'Hall 3', x: 1000, y: 110, w: 420, h: 470, category: 2 },
];

const ROOMS = [
  { name: 'Room Berlin', x: 80, y: 700, w: 170, h: 150, seats: 120, talk: 'Keynote: The next ten years of media' },
  { name: 'Room Lisbon', x: 270, y: 700, w: 150, h: 150, seats: 80, talk: 'Workshop: Accessible websites' },
  { name: 'Room Oslo', x: 1080, y: 700, w: 160, h: 150, seats: 90, talk: 'Panel: Care in rural regions' },
  { name: 'Room Vienna', x: 1260, y: 700, w: 160, h: 150, seats: 150, talk: 'Lecture: Teaching with maps' },
];

const TOPICS = {
  0: ['Streaming studio', 'Podcast tools', 'Newsroom software', 'Game design', 'Photo printing', 'Web hosting'],
  1: ['Telemedicine', 'Nursing aids', 'Fitness trackers', 'Pharmacy services', 'Hearing aids', 'Physiotherapy'],
  2: ['Language courses', 'School books', 'Online classes', 'Science kits', 'Study abroad', 'Libraries'],
};

function boothsOf(hall) {
  const list = [];
  const bw = 78, bh = 60;
  let n = 0;
  for (let r = 0; r < 4; r++)
    for (let c = 0; c < 4; c++) {
      if (r === 3 && (c === 1 || c === 2)) continue; // the hall's lounge
      const x = hall.x + 22 + c * 100;
      const y = hall.y + 60 + r * 106;
      n++;
      list.push({ x, y, w: bw, h: bh, number: `${hall.name.slice(-1)}.${String(n).padStart(2, '0')}`,
        topic: TOPICS[hall.category][(r * 4 + c) % 6] });
    }
  return list;
}

function picture() {
  const defs = linearGradient('cc-floor', [['0', '#FAFAF7'], ['1', '#EFEEE8']]) +
    linearGradient('cc-foyer', [['0', '#E8F1F8'], ['1', '#D6E6F2']]);
  const halls = HALLS.map((h) => group({},
    rect(h.x, h.y, h.w, h.h, { fill: 'url(#cc-floor)', stroke: '#505A66', strokeWidth: 6 }),
    grid(h.x, h.y, h.w, h.h, 30),
    text(h.x + h.w / 2, h.y + 38, h.name.toUpperCase(), { size: 20, color: '#505A66', weight: 'bold' }),
    rect(h.x + 150, h.y + 410, 120, 44, { fill: '#E6E1D8', rx: 10 }),
    text(h.x + 210, h.y + 438, 'Lounge', { size: 13, color: '#7A7368' }),
  )).join('');
  const rooms = ROOMS.map((r) => group({},
    rect(r.x, r.y, r.w, r.h, { fill: '#F5EFE6', stroke: '#505A66', strokeWidth: 5 }),
    ...Array.from({ length: 4 }, (_, i) => rect(r.x + 20, r.y + 50 + i * 22, r.w - 40, 8, { fill: '#D9CDBB' })),
  )).join('');
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: '#D8DDE3' }),
    text(80, 64, 'Riverside Convention Centre', { size: 28, color: '#2B3440', anchor: 'start', weight: 'bold' }),
    text(80, 90, 'Ground floor', { size: 15, color: '#5B6775', anchor: 'start' }),
    rect(60, 600, 1380, 280, { fill: 'url(#cc-foyer)', stroke: '#505A66', strokeWidth: 6 }),
    text(750, 650, 'FOYER', { size: 22, color: '#4C6A85', weight: 'bold' }),
    rect(640, 700, 220, 70, { fill: '#FFFFFF', stroke: '#4C6A85', strokeWidth: 2, rx: 12 }),
    text(750, 742, 'Registration', { size: 16, color: '#4C6A85' }),
    rect(680, 872, 140, 16, { fill: '#D6E6F2' }),
    path('M 690 880 L 690 920 M 810 880 L 810 920', { stroke: '#505A66', strokeWidth: 3 }),
    text(750, 940, 'MAIN ENTRANCE', { size: 15, color: '#2B3440', weight: 'bold' }),
    halls, rooms,
    ...[0, 1, 2].map((i) => rect(HALLS[i].x + 170, 574, 80, 34, { fill: '#E8F1F8' })),
    circle(520, 780, 40, { fill: '#CFE3D0', stroke: '#8DB596', strokeWidth: 2 }),
    circle(980, 780, 40, { fill: '#CFE3D0', stroke: '#8DB596', strokeWidth: 2 }),
  );
}

export default function build(ctx) {
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 250 });
  doc.categoryLegend('Show me', CATEGORIES.map((c) => c.name), { anchor: 3, columnWidth: 160 });
  for (const hall of HALLS) {
    const cat = CATEGORIES[hall.category];
    for (const b of boothsOf(hall)) {
      doc.rect(`Booth ${b.number}`, b.x, b.y, b.w, b.h, {
        fill: cat.color, fillOpacity: 0.72, highlight: '#FFEE58', highlightOpacity: 0.9, category: hall.category + 1,
        outline: { stroke: '#FFFFFF', width: 1.5 },
        infobox: infobox({ title: b.topic, lines: [`${hall.name}, booth ${b.number}`, `Theme: ${cat.name}`] }),
      });
      doc.label(b.number, b.x + b.w / 2, b.y + b.h / 2, {
        category: hall.category + 1, size: 12, weight: 'bold', color: '#FFFFFF', shadow: '#000000', shadowOpacity: 0.35,
      });
    }
  }
  for (const r of ROOMS) {
    doc.rect(r.name, r.x, r.y, r.w, r.h, {
      fill: CATEGORIES[3].color, fillOpacity: 0.25, highlight: '#FFEE58', highlightOpacity: 0.6, category: 4,
      outline: { stroke: CATEGORIES[3].color, width: 2 },
      infobox: infobox({ title: r.name, lines: [`${r.seats} seats`, `Today: ${r.talk}`] }),
    });
    doc.label(r.name.replace('Room ', ''), r.x + r.w / 2, r.y + 28, { category: 4, size: 14, weight: 'bold', color: '#4E342E' });
  }
  // The way from the entrance to each hall.
  const routes = [[[740, 870], [740, 790], [560, 790], [560, 670], [290, 670], [290, 590]],
    [[750, 870], [750, 800], [600, 800], [600, 680], [750, 680], [750, 590]],
    [[760, 870], [760, 790], [940, 790], [940, 670], [1210, 670], [1210, 590]]];
  routes.forEach((points, i) => doc.path(`Route to ${HALLS[i].name}`, points, {
    style: { stroke: '#D81B60', width: 3, dash: '8,8', end: 1 },
    infobox: infobox({ title: `Way to ${HALLS[i].name}`, lines: ['About two minutes from the entrance.'] }),
  }));
  const services = [
    ['Registration', 'icon062.svg', 660, 735, 'Pick up your badge here. Open from 8:00.'],
    ['Cloakroom', 'icon083.svg', 480, 840, 'Coats and luggage, free of charge.'],
    ['Café', 'icon070.svg', 520, 780, 'Coffee and cake all day.'],
    ['Restaurant', 'icon071.svg', 980, 780, 'Lunch from 11:30 to 14:30.'],
    ['First aid', 'icon065.svg', 1020, 840, 'Paramedics on duty during opening hours.'],
    ['Parking', 'icon069.svg', 1000, 925, 'Car park P1 beside the main entrance.'],
  ];
  for (const [name, icon, x, y, note] of services)
    doc.marker(name, x, y, { icon, size: 26, infobox: infobox({ title: name, lines: [note] }) });
  doc.legend('On the map', [
    ...services.map(([name, icon]) => ({ text: name, icon })),
    { text: 'Walking route', line: '#D81B60' },
  ], { anchor: 9, symbol: 18, columns: 2, columnWidth: 120 });
  doc.setShare('Riverside Convention Centre', 'Halls, booths and conference rooms of the ground floor.');
  return { width: W, picture: ctx.write('convention-centre.svg', picture()), document: doc.toDocument('Riverside Convention Centre', 'Ground floor') };
}
