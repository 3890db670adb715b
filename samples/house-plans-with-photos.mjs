// A family house: the floor plan drawn as a picture, every room a polygon whose infobox shows
// a photo of the room above its description, room names as labels.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, line, door, group, circle, ellipse, linearGradient } from './lib/svg.mjs';
import { roomPhoto, PHOTO_W, PHOTO_H } from './lib/photos.mjs';

const W = 1200, H = 900;
const PX_PER_M = 50;

const ROOMS = [
  { name: 'Living room', x: 100, y: 100, w: 420, h: 320, photo: 'living',
    colours: { wall: '#F1E7D6', accent: '#607D8B', accent2: '#90A4AE' },
    text: 'Bright south-facing room with a wood-burning stove and doors to the terrace.' },
  { name: 'Kitchen', x: 520, y: 100, w: 240, h: 220, photo: 'kitchen',
    colours: { wall: '#FFFFFF', floor: '#9E9E9E', accent: '#2E7D32', accent2: '#66BB6A' },
    text: 'Fitted kitchen with an induction hob, dishwasher and pantry cupboard.' },
  { name: 'Dining room', x: 760, y: 100, w: 240, h: 220, photo: 'dining',
    colours: { wall: '#F3E5F5', accent: '#795548', accent2: '#A1887F' },
    text: 'Seats eight; opens onto the kitchen.' },
  { name: 'Hall', x: 520, y: 320, w: 140, h: 400, photo: 'reception',
    colours: { wall: '#ECEFF1', accent: '#8D6E63', accent2: '#BCAAA4' },
    text: 'Entrance hall with the stairs to the attic and a built-in wardrobe.' },
  { name: 'Bathroom', x: 660, y: 320, w: 170, h: 170, photo: 'bathroom',
    colours: { wall: '#E0F7FA', floor: '#B0BEC5', accent2: '#26A69A' },
    text: 'Bath with shower, twin basins and underfloor heating.' },
  { name: 'Utility room', x: 830, y: 320, w: 170, h: 170, photo: 'kitchen',
    colours: { wall: '#FAFAFA', floor: '#8D8D8D', accent: '#B0BEC5', accent2: '#ECEFF1' },
    text: 'Washing machine, dryer and the heating system.' },
  { name: 'Main bedroom', x: 100, y: 420, w: 420, h: 300, photo: 'bedroom',
    colours: { wall: '#E8EAF6', accent: '#3F51B5', accent2: '#7986CB' },
    text: 'Quiet room to the garden with a walk-in wardrobe.' },
  { name: "Children's room", x: 660, y: 490, w: 340, h: 230, photo: 'bedroom',
    colours: { wall: '#FFF8E1', accent: '#FB8C00', accent2: '#FFB74D' },
    text: 'Room for two with space to play and a desk by the window.' },
];

function furniture() {
  const f = '#D7CCC8', s = '#A1887F';
  return [
    rect(150, 150, 60, 180, { fill: f, stroke: s, rx: 8 }), rect(300, 220, 110, 70, { fill: '#EFEBE9', stroke: s, rx: 6 }),
    circle(460, 150, 26, { fill: '#FFCCBC', stroke: s }),
    rect(530, 110, 220, 40, { fill: f, stroke: s }), rect(700, 110, 50, 120, { fill: f, stroke: s }),
    ellipse(880, 210, 80, 45, { fill: '#EFEBE9', stroke: s }),
    ...[0, 1, 2].map((i) => circle(830 + i * 50, 150, 12, { fill: f, stroke: s })),
    ...[0, 1, 2].map((i) => circle(830 + i * 50, 270, 12, { fill: f, stroke: s })),
    rect(680, 340, 70, 140, { fill: '#E1F5FE', stroke: '#90A4AE', rx: 20 }), rect(770, 340, 50, 40, { fill: '#FFFFFF', stroke: '#90A4AE' }),
    rect(850, 340, 60, 60, { fill: '#ECEFF1', stroke: '#90A4AE' }), rect(920, 340, 60, 60, { fill: '#ECEFF1', stroke: '#90A4AE' }),
    rect(200, 520, 200, 170, { fill: '#E8EAF6', stroke: s, rx: 6 }), rect(200, 520, 200, 40, { fill: '#C5CAE9', stroke: s, rx: 6 }),
    rect(120, 440, 60, 30, { fill: f, stroke: s }), rect(420, 440, 60, 30, { fill: f, stroke: s }),
    rect(690, 600, 90, 100, { fill: '#FFE0B2', stroke: s, rx: 4 }), rect(880, 600, 90, 100, { fill: '#FFE0B2', stroke: s, rx: 4 }),
    rect(780, 500, 120, 40, { fill: f, stroke: s }),
    ...Array.from({ length: 8 }, (_, i) => line(540, 340 + i * 22, 640, 340 + i * 22, { stroke: s, strokeWidth: 1 })),
  ].join('');
}

function picture() {
  const defs = linearGradient('lawn', [['0', '#A5D6A7'], ['1', '#81C784']]) +
    linearGradient('floorwood', [['0', '#FBF6EE'], ['1', '#F3EADB']]);
  const floors = ROOMS.map((r) => rect(r.x, r.y, r.w, r.h, { fill: r.name === 'Bathroom' || r.name === 'Kitchen' ? '#F4F6F7' : 'url(#floorwood)' })).join('');
  // Outer walls with the front door (south of the hall) and the terrace doors left open.
  const wall = { stroke: '#3E4349', strokeWidth: 12, strokeLinecap: 'square' };
  const inner = { stroke: '#3E4349', strokeWidth: 6, strokeLinecap: 'square' };
  const outer = [
    line(100, 100, 1000, 100, wall), line(1000, 100, 1000, 720, wall), line(100, 100, 100, 720, wall),
    line(100, 720, 230, 720, wall), line(330, 720, 560, 720, wall), line(620, 720, 1000, 720, wall),
  ].join('');
  const walls = [
    line(520, 100, 520, 180, inner), line(520, 240, 520, 420, inner), line(520, 480, 520, 720, inner),
    line(760, 100, 760, 320, inner), line(100, 420, 520, 420, inner),
    line(520, 320, 600, 320, inner), line(660, 320, 1000, 320, inner),
    line(660, 320, 660, 380, inner), line(660, 440, 660, 560, inner), line(660, 620, 660, 720, inner),
    line(660, 490, 1000, 490, inner), line(830, 320, 830, 490, inner),
  ].join('');
  const doors = [door(520, 180, 60, 90), door(600, 320, 60, 0), door(660, 380, 60, 90), door(660, 560, 60, 90),
    door(520, 420, 60, 90), door(830, 400, 50, 90), door(560, 720, 60, 180)].join('');
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: 'url(#lawn)' }),
    rect(100, 740, 440, 120, { fill: '#D7CCC8', stroke: '#A1887F', strokeWidth: 2 }),
    text(320, 810, 'Terrace', { size: 18, color: '#6D4C41' }),
    rect(560, 720, 60, 160, { fill: '#BDBDBD' }),
    ...[[1080, 180], [1100, 400], [1070, 640], [60, 800], [1050, 820]].map(([x, y]) => group({},
      circle(x, y, 34, { fill: '#66BB6A', stroke: '#43A047', strokeWidth: 2 }), circle(x - 8, y - 8, 12, { fill: '#81C784' }))),
    floors, furniture(), walls, outer, doors,
    text(1150, 60, 'N', { size: 20, color: '#2E3B2F', weight: 'bold' }),
    line(1150, 70, 1150, 110, { stroke: '#2E3B2F', strokeWidth: 3 }),
    line(100, 880, 100 + 5 * PX_PER_M, 880, { stroke: '#2E3B2F', strokeWidth: 3 }),
    text(100 + 2.5 * PX_PER_M, 872, '5 m', { size: 13, color: '#2E3B2F' }),
  );
}

export default function build(ctx) {
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 262, padding: '8px' });
  doc.setTitle('Maple Lane 12 – ground floor', { anchor: 2, size: 20, color: '#263238' });
  const media = {};
  ROOMS.forEach((r, i) => {
    const file = `room-${i + 1}.jpg`;
    media[file] = ctx.write(`room-${i + 1}.svg`, roomPhoto(r.photo, r.colours));
    const area = ((r.w / PX_PER_M) * (r.h / PX_PER_M)).toFixed(1);
    doc.poly(r.name, [[r.x, r.y], [r.x + r.w, r.y], [r.x + r.w, r.y + r.h], [r.x, r.y + r.h]], {
      fill: '#FFB300', fillOpacity: 0.08, highlight: '#FFB300', highlightOpacity: 0.35,
      outline: { stroke: '#FFB300', width: 1, opacity: 0 },
      infobox: infobox({ title: r.name, lines: [`${area} m²`, r.text], image: file, width: PHOTO_W, height: PHOTO_H, layout: 4 }),
    });
    doc.label(r.name, r.x + r.w / 2, r.y + (r.h > 200 ? r.h / 2 : r.h - 22), { size: 15, weight: 'bold', color: '#37474F' });
  });
  doc.marker('Front door', 590, 760, { icon: 'icon061.svg', size: 28,
    infobox: infobox({ title: 'Front door', lines: ['Covered porch with a parking space beside it.'] }) });
  doc.legend('Plan', [{ text: 'Point at a room to see it' }, { text: 'Room', box: '#FFB300', opacity: 0.35 }, { text: 'Front door', icon: 'icon061.svg' }],
    { anchor: 9, columnWidth: 180 });
  doc.setShare('Maple Lane 12', 'Floor plan with a photo of every room.');
  return { width: W, picture: ctx.write('ground-floor.svg', picture()), media, document: doc.toDocument('Maple Lane 12', 'Ground floor with photos') };
}
