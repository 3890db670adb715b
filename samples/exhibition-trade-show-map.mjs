// A trade show hall: booths in four categories as rectangles with their numbers, a category
// legend that filters them, and the hall's services as markers with a legend.
import { SampleDoc, infobox } from './lib/doc.mjs';
import { svg, rect, text, grid, line, linearGradient, group, circle } from './lib/svg.mjs';

const W = 1400, H = 900;
const HALL = { x: 40, y: 90, w: 1130, h: 770 };

export const CATEGORIES = [
  { name: 'Technology', color: '#1E88E5' },
  { name: 'Food & Drink', color: '#F4511E' },
  { name: 'Travel & Leisure', color: '#43A047' },
  { name: 'Services', color: '#8E24AA' },
];

const COMPANIES = [
  ['Brightwave Labs', 'Sensors and small computers for smart buildings.'],
  ['Northwind Coffee', 'Single-origin beans, roasted in small batches.'],
  ['Bluepeak Tours', 'Guided hiking holidays in the Alps and the Dolomites.'],
  ['Clearline Legal', 'Contracts and trademarks for growing companies.'],
  ['Pixel Harbor', 'Displays and signage for shops and fairs.'],
  ['Golden Crust Bakery', 'Sourdough breads and pastries, baked on site.'],
  ['Seaside Cabins', 'Holiday homes along the coast, booked in minutes.'],
  ['Ledgerly', 'Bookkeeping and payroll for small firms.'],
  ['Quantum Desk', 'Standing desks with built-in charging.'],
  ['Olive & Thyme', 'Cold-pressed olive oils and herbs.'],
  ['TrailMate', 'Outdoor gear for families.'],
  ['Brightside Insurance', 'Cover for events and exhibitors.'],
  ['Nimbus Cloud', 'Hosting and backups with local data centres.'],
  ['Citrus Bar', 'Fresh juices and smoothies.'],
  ['Rail & Sail', 'Train and ferry journeys across Europe.'],
  ['Printworks', 'Banners, brochures and business cards overnight.'],
  ['Voltic Bikes', 'Electric bikes for city and country.'],
  ['Mocha Mornings', 'Espresso machines for offices.'],
  ['Skyline Flights', 'Charter flights for groups.'],
  ['Hirewell', 'Recruitment for technical staff.'],
  ['Codecraft Academy', 'Programming courses for beginners.'],
  ['Cheese Cellar', 'Aged cheeses from small dairies.'],
  ['Campfire Co.', 'Glamping sites and tents.'],
  ['Safeguard IT', 'Security checks and training.'],
];

function booths() {
  // Blocks of 2 x 3 booths between aisles; booth numbers run by hall row letter.
  const list = [];
  const bw = 96, bh = 66, cols = 3, rows = 2;
  const blockX = [110, 420, 730];
  const blockY = [200, 420, 640];
  let n = 0;
  blockY.forEach((by, r) => {
    blockX.forEach((bx, c) => {
      for (let j = 0; j < rows; j++)
        for (let i = 0; i < cols; i++) {
          const company = COMPANIES[n % COMPANIES.length];
          const category = (r * 3 + c + i + j) % 4;
          list.push({
            number: `${String.fromCharCode(65 + r)}${c * 6 + j * 3 + i + 1}`,
            x: bx + i * bw, y: by + j * bh, w: bw, h: bh, company, category,
          });
          n++;
        }
    });
  });
  return list;
}

function picture(list) {
  const defs = linearGradient('floor', [['0', '#F7F4EE'], ['1', '#ECE6DA']]) +
    linearGradient('band', [['0', '#2E3B4E'], ['1', '#1F2A38']]);
  const booth = list.map((b) => rect(b.x + 2, b.y + 2, b.w - 4, b.h - 4, { fill: '#FFFFFF', stroke: '#C9C1B2', strokeWidth: 1 })).join('');
  return svg(W, H, defs,
    rect(0, 0, W, H, { fill: '#DCD6CA' }),
    rect(0, 0, W, 64, { fill: 'url(#band)' }),
    text(80, 42, 'Hall A  ·  Spring Trade Show', { size: 24, color: '#FFFFFF', anchor: 'start', weight: 'bold' }),
    rect(HALL.x, HALL.y, HALL.w, HALL.h, { fill: 'url(#floor)', stroke: '#4A4F57', strokeWidth: 8 }),
    grid(HALL.x, HALL.y, HALL.w, HALL.h, 40),
    // Stage along the north wall, catering in the east, entrance in the south.
    rect(300, 104, 520, 60, { fill: '#3D4A5C', rx: 6 }),
    text(560, 142, 'MAIN STAGE', { size: 20, color: '#FFFFFF', weight: 'bold' }),
    rect(1040, 200, 110, 480, { fill: '#F3E3C9', stroke: '#C9A46B', strokeWidth: 2, rx: 8 }),
    text(1095, 650, 'CAFÉ', { size: 16, color: '#8A5A1C', weight: 'bold' }),
    ...[0, 1, 2, 3].map((i) => circle(1095, 240 + i * 110, 16, { fill: '#FFFFFF', stroke: '#C9A46B', strokeWidth: 2 })),
    rect(500, 850, 180, 20, { fill: '#F7F4EE' }),
    text(590, 888, 'ENTRANCE', { size: 14, color: '#4A4F57', weight: 'bold' }),
    line(500, 860, 540, 830, { stroke: '#8A8F98', strokeWidth: 2 }),
    line(680, 860, 640, 830, { stroke: '#8A8F98', strokeWidth: 2 }),
    rect(60, 780, 120, 60, { fill: '#E3E8EE', stroke: '#9AA5B1', strokeWidth: 2 }),
    text(120, 816, 'WC', { size: 16, color: '#52606D', weight: 'bold' }),
    rect(860, 780, 160, 60, { fill: '#E3E8EE', stroke: '#9AA5B1', strokeWidth: 2 }),
    text(940, 816, 'Cloakroom', { size: 14, color: '#52606D' }),
    booth,
    // The free strip on the right holds the legends.
    group({}, rect(1190, 90, 190, 770, { fill: '#EFEBE3', stroke: '#D2CABB', strokeWidth: 1, rx: 6 })),
  );
}

export default function build(ctx) {
  const list = booths();
  const doc = new SampleDoc(W, H);
  doc.setInfobox({ width: 240 });
  doc.categoryLegend('Exhibitors', CATEGORIES.map((c) => c.name), { anchor: 3 });
  list.forEach((b) => {
    const cat = CATEGORIES[b.category];
    doc.rect(`Booth ${b.number}`, b.x + 3, b.y + 3, b.w - 6, b.h - 6, {
      fill: cat.color, fillOpacity: 0.78, highlight: '#FFD54F', highlightOpacity: 0.9,
      category: b.category + 1, outline: { stroke: '#FFFFFF', width: 1.5 },
      infobox: infobox({ title: b.company[0], lines: [`Booth ${b.number} · ${cat.name}`, b.company[1]] }),
    });
    doc.label(b.number, b.x + b.w / 2, b.y + b.h / 2, {
      category: b.category + 1, size: 13, weight: 'bold', color: '#FFFFFF', shadow: '#000000', shadowOpacity: 0.35,
      name: `Booth number ${b.number}`,
    });
  });
  const services = [
    ['Information', 'icon062.svg', 590, 790, 'Badges, floor plans and lost property.'],
    ['First aid', 'icon065.svg', 210, 810, 'Staffed all day. Call 112 in an emergency.'],
    ['Café', 'icon070.svg', 1095, 180, 'Coffee, snacks and lunch from 8:00 to 18:00.'],
    ['Meeting point', 'icon083.svg', 300, 180, 'Meet your group in front of the main stage.'],
    ['Free Wi-Fi', 'icon085.svg', 840, 180, 'Network "TradeShow", no password needed.'],
  ];
  for (const [name, icon, x, y, note] of services)
    doc.marker(name, x, y, { icon, size: 28, infobox: infobox({ title: name, lines: [note] }) });
  doc.legend('Services', services.map(([name, icon]) => ({ text: name, icon })), {
    anchor: 9, symbol: 20, columnWidth: 150, style: { background: '#FFFFFF' },
  });
  doc.setShare('Spring Trade Show – Hall A', 'Find exhibitors by category and booth number.');
  return {
    width: W,
    picture: ctx.write('hall-a.svg', picture(list)),
    document: doc.toDocument('Spring Trade Show', 'Hall A floor plan'),
  };
}
