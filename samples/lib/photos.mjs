// Drawn "photos" of rooms for the infoboxes: a view into a room in simple perspective (back
// wall, floor, a window with daylight) with the furniture that makes the room.
import { svg, rect, poly, ellipse, circle, linearGradient, radialGradient, line, path } from './svg.mjs';

export const PHOTO_W = 240, PHOTO_H = 160;

const FURNITURE = {
  living: (c) => [
    rect(60, 98, 120, 34, { fill: c.accent, rx: 8 }),
    rect(52, 90, 18, 44, { fill: c.accent2, rx: 6 }), rect(170, 90, 18, 44, { fill: c.accent2, rx: 6 }),
    rect(66, 82, 108, 24, { fill: c.accent2, rx: 8 }),
    ellipse(120, 146, 42, 8, { fill: '#000000', fillOpacity: 0.12 }),
    rect(96, 132, 48, 8, { fill: '#8D6E63', rx: 3 }),
    rect(196, 70, 26, 62, { fill: '#6D4C41' }), circle(209, 62, 12, { fill: '#7CB342' }),
  ],
  kitchen: (c) => [
    rect(10, 84, 220, 44, { fill: c.accent, stroke: '#FFFFFF', strokeWidth: 1 }),
    rect(10, 80, 220, 6, { fill: '#CFD8DC' }),
    ...[0, 1, 2, 3, 4].map((i) => rect(18 + i * 44, 92, 36, 30, { fill: c.accent2, rx: 2 })),
    rect(150, 34, 70, 30, { fill: c.accent, rx: 2 }),
    circle(70, 76, 6, { fill: '#E53935' }), circle(84, 77, 5, { fill: '#FDD835' }),
    rect(190, 66, 8, 14, { fill: '#90A4AE' }),
  ],
  dining: (c) => [
    rect(60, 96, 120, 10, { fill: c.accent, rx: 3 }),
    rect(70, 106, 6, 34, { fill: c.accent }), rect(164, 106, 6, 34, { fill: c.accent }),
    ...[40, 186].map((x) => rect(x, 84, 14, 54, { fill: c.accent2, rx: 3 })),
    ellipse(120, 90, 14, 6, { fill: '#FFFFFF' }), circle(120, 84, 5, { fill: '#EF5350' }),
    line(120, 0, 120, 30, { stroke: '#424242', strokeWidth: 1 }), ellipse(120, 34, 18, 7, { fill: c.accent2 }),
  ],
  bedroom: (c) => [
    rect(50, 88, 140, 48, { fill: '#FFFFFF', rx: 6 }),
    rect(50, 104, 140, 32, { fill: c.accent, rx: 6 }),
    rect(46, 66, 148, 30, { fill: c.accent2, rx: 6 }),
    rect(62, 84, 40, 14, { fill: '#F5F5F5', rx: 5 }), rect(138, 84, 40, 14, { fill: '#F5F5F5', rx: 5 }),
    rect(12, 96, 28, 30, { fill: '#A1887F' }), circle(26, 84, 9, { fill: '#FFE082' }),
  ],
  bathroom: (c) => [
    rect(20, 96, 130, 40, { fill: '#FFFFFF', stroke: '#B0BEC5', strokeWidth: 2, rx: 16 }),
    rect(28, 100, 114, 14, { fill: '#B3E5FC', rx: 6 }),
    rect(170, 82, 50, 26, { fill: '#FFFFFF', stroke: '#B0BEC5', strokeWidth: 2, rx: 4 }),
    rect(178, 40, 34, 30, { fill: '#CFD8DC', stroke: '#90A4AE', strokeWidth: 2 }),
    rect(186, 108, 18, 30, { fill: c.accent2 }),
  ],
  office: (c) => [
    rect(30, 92, 180, 8, { fill: c.accent, rx: 2 }),
    rect(40, 100, 6, 38, { fill: '#616161' }), rect(194, 100, 6, 38, { fill: '#616161' }),
    rect(70, 62, 50, 30, { fill: '#263238', rx: 2 }), rect(74, 66, 42, 22, { fill: '#4FC3F7' }),
    rect(130, 62, 50, 30, { fill: '#263238', rx: 2 }), rect(134, 66, 42, 22, { fill: '#81C784' }),
    rect(100, 108, 40, 30, { fill: c.accent2, rx: 6 }),
  ],
  meeting: (c) => [
    ellipse(120, 110, 90, 18, { fill: c.accent }),
    ...[40, 80, 120, 160, 200].map((x) => rect(x - 9, 118, 18, 22, { fill: c.accent2, rx: 4 })),
    rect(70, 30, 100, 44, { fill: '#263238', rx: 3 }), rect(74, 34, 92, 36, { fill: '#E3F2FD' }),
    path('M 82 62 L 100 48 L 114 56 L 134 40 L 156 50', { fill: 'none', stroke: '#1E88E5', strokeWidth: 3 }),
  ],
  reception: (c) => [
    path('M 30 140 L 30 96 Q 120 76 210 96 L 210 140 Z', { fill: c.accent }),
    rect(26, 90, 188, 8, { fill: '#ECEFF1', rx: 3 }),
    rect(96, 38, 48, 20, { fill: c.accent2, rx: 3 }),
    circle(190, 70, 12, { fill: '#7CB342' }), rect(186, 80, 8, 12, { fill: '#6D4C41' }),
  ],
};

// A room picture of the given kind; colours: wall, floor, accent, accent2.
export function roomPhoto(kind, colours) {
  const c = { wall: '#EFE6D8', floor: '#B08A64', accent: '#5C6BC0', accent2: '#9FA8DA', ...colours };
  const defs = linearGradient('wall', [['0', c.wall], ['1', '#FFFFFF', 0.9]], { x1: 0, y1: 0, x2: 1, y2: 1 }) +
    linearGradient('floor', [['0', c.floor], ['1', '#4E342E']]) +
    linearGradient('sky', [['0', '#90CAF9'], ['1', '#E3F2FD']]) +
    radialGradient('light', [['0', '#FFFFFF', 0.55], ['1', '#FFFFFF', 0]], { cx: 0.35, cy: 0.3, r: 0.6 });
  return svg(PHOTO_W, PHOTO_H, defs,
    rect(0, 0, PHOTO_W, PHOTO_H, { fill: 'url(#wall)' }),
    poly([[0, 120], [240, 120], [240, 160], [0, 160]], { fill: 'url(#floor)' }),
    poly([[0, 0], [24, 14], [24, 120], [0, 140]], { fill: '#000000', fillOpacity: 0.08 }),
    poly([[240, 0], [216, 14], [216, 120], [240, 140]], { fill: '#000000', fillOpacity: 0.05 }),
    rect(30, 18, 64, 52, { fill: 'url(#sky)', stroke: '#FFFFFF', strokeWidth: 4 }),
    line(62, 18, 62, 70, { stroke: '#FFFFFF', strokeWidth: 3 }),
    ellipse(44, 58, 18, 7, { fill: '#A5D6A7' }),
    ...FURNITURE[kind](c),
    rect(0, 0, PHOTO_W, PHOTO_H, { fill: 'url(#light)' }),
  );
}
