// A few SVG building blocks for the sample pictures. The drawings are rendered by Qt's SVG
// renderer (SVG Tiny): plain shapes, gradients and text, no filters or patterns.

export function esc(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function attrs(o) {
  return Object.entries(o)
    .filter(([, v]) => v !== undefined && v !== null)
    .map(([k, v]) => `${k.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}="${esc(v)}"`)
    .join(' ');
}

export const el = (name, a = {}, inner = '') =>
  inner === '' ? `<${name} ${attrs(a)}/>` : `<${name} ${attrs(a)}>${inner}</${name}>`;

export const rect = (x, y, width, height, a = {}) => el('rect', { x, y, width, height, ...a });
export const circle = (cx, cy, r, a = {}) => el('circle', { cx, cy, r, ...a });
export const ellipse = (cx, cy, rx, ry, a = {}) => el('ellipse', { cx, cy, rx, ry, ...a });
export const line = (x1, y1, x2, y2, a = {}) => el('line', { x1, y1, x2, y2, ...a });
export const poly = (points, a = {}) => el('polygon', { points: points.map((p) => p.join(',')).join(' '), ...a });
export const polyline = (points, a = {}) =>
  el('polyline', { points: points.map((p) => p.join(',')).join(' '), fill: 'none', ...a });
export const path = (d, a = {}) => el('path', { d, ...a });
export const group = (a, ...children) => el('g', a, children.join(''));

export function text(x, y, content, { size = 14, color = '#333333', weight = 'normal', anchor = 'middle',
  family = 'DejaVu Sans', italic = false, ...a } = {}) {
  return el('text', {
    x, y, fontFamily: family, fontSize: size, fill: color, fontWeight: weight, textAnchor: anchor,
    fontStyle: italic ? 'italic' : undefined, ...a,
  }, esc(content));
}

export function linearGradient(id, stops, { x1 = 0, y1 = 0, x2 = 0, y2 = 1 } = {}) {
  return el('linearGradient', { id, x1, y1, x2, y2 },
    stops.map(([offset, color, opacity]) => el('stop', { offset, stopColor: color, stopOpacity: opacity })).join(''));
}

export function radialGradient(id, stops, { cx = 0.5, cy = 0.5, r = 0.5 } = {}) {
  return el('radialGradient', { id, cx, cy, r },
    stops.map(([offset, color, opacity]) => el('stop', { offset, stopColor: color, stopOpacity: opacity })).join(''));
}

export function svg(width, height, defs, ...body) {
  return `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" ` +
    `width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    (defs ? `<defs>${defs}</defs>` : '') + body.join('') + '</svg>\n';
}

// A floor's walls: a thick outline with gaps left for doors is drawn as separate segments.
export function walls(segments, { width = 8, color = '#4A4F57' } = {}) {
  return segments.map(([x1, y1, x2, y2]) => line(x1, y1, x2, y2, { stroke: color, strokeWidth: width, strokeLinecap: 'square' })).join('');
}

// A door: its leaf and the quarter circle it sweeps.
export function door(x, y, size, rotation = 0, { color = '#8A8F98' } = {}) {
  return group({ transform: `translate(${x},${y}) rotate(${rotation})` },
    line(0, 0, size, 0, { stroke: color, strokeWidth: 2 }),
    path(`M ${size} 0 A ${size} ${size} 0 0 1 0 ${size}`, { fill: 'none', stroke: color, strokeWidth: 1, strokeDasharray: '4,3' }));
}

// Light floor tiles as a grid of thin lines.
export function grid(x, y, w, h, step, { color = '#000000', opacity = 0.06 } = {}) {
  const out = [];
  for (let gx = x + step; gx < x + w; gx += step) out.push(line(gx, y, gx, y + h, { stroke: color, strokeOpacity: opacity, strokeWidth: 1 }));
  for (let gy = y + step; gy < y + h; gy += step) out.push(line(x, gy, x + w, gy, { stroke: color, strokeOpacity: opacity, strokeWidth: 1 }));
  return out.join('');
}
