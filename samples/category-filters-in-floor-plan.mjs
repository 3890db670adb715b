// A shopping centre floor whose shops, their icons and names belong to categories: the
// category legend switches each category on and off, so a visitor sees only the shops they
// look for.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, linearGradient, group, circle, path } from './lib/svg.mjs';

const W = 1400, H = 820;

const CATEGORIES = [
  { name: 'Fashion', color: '#D81B60', icon: 'icon072.svg' },
  { name: 'Food & Cafés', color: '#F4511E', icon: 'icon071.svg' },
  { name: 'Electronics', color: '#3949AB', icon: 'icon085.svg' },
  { name: 'Services', color: '#00897B', icon: 'icon062.svg' },
  { name: 'Leisure', color: '#7CB342', icon: 'icon084.svg' },
];

const SHOPS = [
  ['Loom & Thread', 0, 'Clothing for women and men.'], ['Café Aurora', 1, 'Breakfast, cakes and coffee.'],
  ['Circuit City', 2, 'Phones, laptops and repairs.'], ['Post & Parcel', 3, 'Letters, parcels and lockers.'],
  ['Sole Mates', 0, 'Shoes for all seasons.'], ['Noodle Bar', 1, 'Ramen and dumplings.'],
  ['Game Zone', 4, 'Video games and board games.'], ['Bank Corner', 3, 'Cash machine and advice.'],
  ['Little Ones', 0, "Children's clothes and toys."], ['Green Bowl', 1, 'Salads and smoothies.'],
  ['Sound Hub', 2, 'Headphones and speakers.'], ['Key & Heel', 3, 'Keys cut, shoes repaired.'],
  ['Cinema 6', 4, 'Six screens, latest films.'], ['Gelato', 1, 'Italian ice cream.'],
  ['Urban Denim', 0, 'Jeans and jackets.'], ['Photo Print', 2, 'Prints, frames and passport photos.'],
  ['Book Nook', 4, 'Books, maps and magazines.'], ['Pharmacy', 3, 'Medicines and advice.'],
];

function shops() {
  const list = [];
  const w = 150, h = 150;
  for (let i = 0; i < 8; i++) list.push({ x: 180 + i * 130, y: 110, w: 126, h });
  for (let i = 0; i < 8; i++) list.push({ x: 180 + i * 130, y: 560, w: 126, h });
  list.push({ x: 40, y: 110, w: 136, h: 600 });
  list.push({ x: 1224, y: 110, w: 136, h: 600 });
  return list.map((s, i) => ({ ...s, shop: SHOPS[i] }));
}

function picture(list) {
  const defs = linearGradient('mall', [['0', '#FFFFFF'], ['1', '#F1EFEA']]) +
    linearGradient('glass', [['0', '#E3F2FD'], ['1', '#BBDEFB']]);
  const units = list.map((s) => rect(s.x + 2, s.y + 2, s.w - 4, s.h - 4, { fill: '#FAFAFA', stroke: '#9E9E9E', strokeWidth: 2 })).join('');
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: '#E0DDD5' }),
    rect(30, 100, 1340, 620, { fill: 'url(#mall)', stroke: '#5D5D5D', strokeWidth: 8 }),
    rect(180, 270, 1040, 280, { fill: '#F7F3EA' }),
    ...[0, 1, 2, 3].map((i) => group({},
      circle(330 + i * 250, 410, 46, { fill: 'url(#glass)', stroke: '#90CAF9', strokeWidth: 3 }),
      circle(330 + i * 250, 410, 20, { fill: '#A5D6A7' }))),
    path('M 200 330 L 1200 330 M 200 490 L 1200 490', { stroke: '#D7CCC8', strokeWidth: 2, strokeDasharray: '10,8' }),
    units,
    rect(640, 712, 120, 16, { fill: '#F7F3EA' }),
    text(700, 760, 'ENTRANCE', { size: 16, color: '#424242', weight: 'bold' }),
    text(80, 70, 'Westgate Shopping Centre · Level 0', { size: 24, color: '#333333', anchor: 'start', weight: 'bold' }),
  );
}

export default function build(ctx) {
  const list = shops();
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 230 });
  doc.categoryLegend('Show shops', CATEGORIES.map((c) => c.name), { anchor: 3, columns: 1, columnWidth: 150 });
  list.forEach((s) => {
    const [name, c, about] = s.shop;
    const cat = CATEGORIES[c];
    doc.rect(name, s.x + 6, s.y + 6, s.w - 12, s.h - 12, {
      fill: cat.color, fillOpacity: 0.3, highlight: cat.color, highlightOpacity: 0.6, category: c + 1,
      outline: { stroke: cat.color, width: 2 },
      infobox: infobox({ title: name, lines: [cat.name, about, 'Open Mon–Sat 9:00–20:00'] }),
    });
    const cx = s.x + s.w / 2, cy = s.y + s.h / 2;
    doc.marker(name, cx, cy - 14, { icon: cat.icon, size: 30, category: c + 1, infobox: infobox({ title: name, lines: [cat.name, about] }) });
    doc.label(name, cx, cy + 24, { category: c + 1, size: 13, weight: 'bold', color: '#212121' });
  });
  doc.marker('Information desk', 700, 640, { icon: 'icon062.svg', size: 30,
    infobox: infobox({ title: 'Information desk', lines: ['Gift cards, lost property, wheelchairs to borrow.'] }) });
  doc.setShare('Westgate Shopping Centre', 'Shops by category: switch categories on and off in the legend.');
  return { width: W, picture: ctx.write('westgate-level-0.svg', picture(list)), document: doc.toDocument('Westgate Shopping Centre', 'Level 0') };
}
