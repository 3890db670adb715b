// An office floor: meeting rooms and shared spaces as rectangles whose infoboxes show a photo
// and how to book them, desks in the open-plan areas as small rectangles with their owners,
// printers and first aid as markers, a legend of the room kinds.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, line, group, circle, linearGradient, grid } from './lib/svg.mjs';
import { roomPhoto, PHOTO_W, PHOTO_H } from './lib/photos.mjs';

const W = 1400, H = 860;

const KINDS = {
  meeting: { text: 'Meeting room', color: '#1E88E5' },
  shared: { text: 'Shared space', color: '#43A047' },
  desk: { text: 'Desk', color: '#FB8C00' },
};

const ROOMS = [
  { name: 'Harbour', kind: 'meeting', x: 80, y: 90, w: 230, h: 180, photo: 'meeting', seats: 10, gear: 'Screen, video calls, whiteboard' },
  { name: 'Lighthouse', kind: 'meeting', x: 310, y: 90, w: 170, h: 180, photo: 'meeting', seats: 6, gear: 'Screen and speakerphone',
    colours: { accent: '#6D4C41', accent2: '#A1887F' } },
  { name: 'Dune', kind: 'meeting', x: 480, y: 90, w: 130, h: 180, photo: 'office', seats: 2, gear: 'Quiet room for calls' },
  { name: 'Kitchen', kind: 'shared', x: 1030, y: 90, w: 290, h: 200, photo: 'kitchen', seats: 16, gear: 'Coffee, fridge, dishwasher',
    colours: { accent: '#00897B', accent2: '#4DB6AC' } },
  { name: 'Reception', kind: 'shared', x: 1030, y: 560, w: 290, h: 220, photo: 'reception', seats: 4, gear: 'Visitors sign in here',
    colours: { accent: '#5E35B1', accent2: '#9575CD' } },
  { name: 'Lounge', kind: 'shared', x: 80, y: 600, w: 300, h: 180, photo: 'living', seats: 8, gear: 'Sofas, games, a small library' },
];

const PEOPLE = ['Ana Ruiz', 'Ben Okafor', 'Chloé Martin', 'David Chen', 'Eva Novak', 'Farid Haddad', 'Grace Kim', 'Hugo Lind',
  'Ines Costa', 'Jonas Weber', 'Kaito Sato', 'Lena Fischer', 'Maya Patel', 'Noah Berg', 'Olga Ivanova', 'Pablo Diaz',
  'Quinn Doyle', 'Rosa Bianchi', 'Sam Taylor', 'Tara Singh', 'Umar Aziz', 'Vera Horvat', 'Will Evans', 'Xenia Popa'];
const TEAMS = ['Design', 'Engineering', 'Sales', 'Support'];

function desks() {
  const list = [];
  const blocks = [[420, 360], [640, 360], [420, 560], [640, 560]];
  blocks.forEach(([bx, by], b) => {
    for (let r = 0; r < 2; r++)
      for (let c = 0; c < 3; c++) {
        const i = list.length;
        list.push({ x: bx + c * 62, y: by + r * 52, w: 58, h: 48, name: PEOPLE[i], team: TEAMS[b], number: `${b + 1}${r * 3 + c + 1}` });
      }
  });
  return list;
}

function picture(deskList) {
  const defs = linearGradient('of-floor', [['0', '#F7F7F5'], ['1', '#EDEDE8']]);
  const wall = { stroke: '#37474F', strokeWidth: 6 };
  const rooms = ROOMS.map((r) => rect(r.x, r.y, r.w, r.h, { fill: '#FFFFFF', fillOpacity: 0.6, ...wall })).join('');
  const deskDrawing = deskList.map((d) => group({},
    rect(d.x + 2, d.y + 2, d.w - 4, d.h - 10, { fill: '#ECEFF1', stroke: '#90A4AE', strokeWidth: 1 }),
    circle(d.x + d.w / 2, d.y + (d.y % 104 < 52 ? 2 : d.h - 6), 7, { fill: '#B0BEC5' }))).join('');
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: '#CFD8DC' }),
    rect(60, 70, 1280, 730, { fill: 'url(#of-floor)', stroke: '#37474F', strokeWidth: 10 }),
    grid(60, 70, 1280, 730, 40, { opacity: 0.04 }),
    rooms,
    // Meeting tables and the kitchen counter drawn into the plan.
    rect(130, 140, 130, 80, { fill: '#D7CCC8', rx: 30 }), rect(350, 140, 90, 80, { fill: '#D7CCC8', rx: 24 }),
    rect(510, 150, 70, 50, { fill: '#D7CCC8', rx: 8 }),
    rect(1050, 110, 250, 30, { fill: '#B0BEC5' }), rect(1100, 190, 160, 70, { fill: '#D7CCC8', rx: 8 }),
    rect(1080, 640, 180, 50, { fill: '#D7CCC8', rx: 24 }),
    rect(110, 640, 80, 110, { fill: '#C5CAE9', rx: 12 }), rect(230, 660, 120, 60, { fill: '#C5CAE9', rx: 12 }),
    deskDrawing,
    text(560, 340, 'OPEN-PLAN AREA', { size: 15, color: '#78909C', weight: 'bold' }),
    rect(880, 360, 80, 160, { fill: '#E0E0E0', stroke: '#9E9E9E' }), text(920, 446, 'Lifts', { size: 13, color: '#616161' }),
    rect(880, 600, 80, 100, { fill: '#E0E0E0', stroke: '#9E9E9E' }), text(920, 656, 'WC', { size: 13, color: '#616161' }),
    line(1000, 800, 1100, 800, { stroke: '#CFD8DC', strokeWidth: 12 }),
    text(1050, 835, 'ENTRANCE', { size: 14, color: '#37474F', weight: 'bold' }),
    text(80, 45, 'Fourth floor · North wing', { size: 22, color: '#263238', anchor: 'start', weight: 'bold' }),
  );
}

export default function build(ctx) {
  const deskList = desks();
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 262 });
  const media = {};
  ROOMS.forEach((r, i) => {
    const file = `office-${i + 1}.jpg`;
    media[file] = ctx.write(`office-${i + 1}.svg`, roomPhoto(r.photo, r.colours ?? { accent: '#455A64', accent2: '#78909C', wall: '#F5F5F5', floor: '#8D8D8D' }));
    const k = KINDS[r.kind];
    doc.rect(r.name, r.x + 4, r.y + 4, r.w - 8, r.h - 8, {
      fill: k.color, fillOpacity: 0.18, highlight: k.color, highlightOpacity: 0.45, outline: { stroke: k.color, width: 2 },
      infobox: infobox({ title: r.name, lines: [`${k.text} · ${r.seats} seats`, r.gear], image: file, width: PHOTO_W, height: PHOTO_H, layout: 4 }),
      ...(r.kind === 'meeting' ? { link: 'https://example.com/booking', target: '_blank' } : {}),
    });
    doc.label(r.name, r.x + r.w / 2, r.y + 28, { size: 15, weight: 'bold', color: '#263238' });
  });
  for (const d of deskList) {
    doc.rect(`Desk ${d.number}`, d.x + 4, d.y + 4, d.w - 8, d.h - 14, {
      fill: KINDS.desk.color, fillOpacity: 0.35, highlight: KINDS.desk.color, highlightOpacity: 0.8,
      outline: { stroke: KINDS.desk.color, width: 1 },
      infobox: infobox({ title: d.name, lines: [`Desk ${d.number} · ${d.team}`] }),
    });
  }
  // The services come from the facilities list data/office-services.csv, imported into the
  // built project (plotforge-cli import); the legend names them with their icons.
  const points = [['Printer', 'icon041.svg'], ['First aid', 'icon065.svg'], ['Wi-Fi', 'icon085.svg'], ['Fire exit', 'icon063.svg']];
  doc.legend('Rooms', [
    ...Object.values(KINDS).map((k) => ({ text: k.text, box: k.color, opacity: 0.6 })),
    ...points.map(([name, icon]) => ({ text: name, icon })),
  ], { anchor: 8, columnWidth: 130, columns: 2 });
  doc.setShare('Office floor plan', 'Meeting rooms, desks and services of the fourth floor.');
  return { width: W, picture: ctx.write('fourth-floor.svg', picture(deskList)), media, imports: ['data/office-services.csv'], document: doc.toDocument('Office floor plan', 'Fourth floor, north wing') };
}
