// Arrow heads are SVG markers kept in the renderer's <defs>, one per kind, colour, opacity and
// size. They grow with the line (four widths for triangles and strokes, three for the dot) but
// never shrink below a size that reads at a glance on a thin line.
const MIN_HEAD = { 1: 8, 2: 10, 3: 8 };
const PER_WIDTH = { 1: 4, 2: 4, 3: 3 };

export function headSize(type, width) {
  const w = Number.isFinite(width) && width > 0 ? width : 0;
  return Math.max(MIN_HEAD[type] || 0, (PER_WIDTH[type] || 0) * w);
}

const SVG_NS = 'http://www.w3.org/2000/svg';
let serial = 0;

function defsOf(svg) {
  let defs = svg.querySelector('defs');
  if (!defs) {
    defs = document.createElementNS(SVG_NS, 'defs');
    svg.insertBefore(defs, svg.firstChild);
  }
  if (!svg.zcArrowIds) {
    svg.zcArrowIds = new Map();
    svg.zcArrowSerial = ++serial;
  }
  return defs;
}

function shape(type, col, opacity) {
  const el = (name, attrs) => {
    const n = document.createElementNS(SVG_NS, name);
    for (const [k, v] of Object.entries(attrs)) n.setAttribute(k, v);
    return n;
  };
  if (type === 1) return el('path', { d: 'M0,0 L10,5 L0,10 z', fill: col, 'fill-opacity': opacity });
  if (type === 2) {
    return el('path', {
      d: 'M1,1 L9,5 L1,9', fill: 'none', stroke: col, 'stroke-opacity': opacity, 'stroke-width': '1.6',
      'stroke-linecap': 'round', 'stroke-linejoin': 'round',
    });
  }
  return el('circle', { cx: '5', cy: '5', r: '3.2', fill: col, 'fill-opacity': opacity });
}

export function arrowRef(svg, type, col, opacity, atStart, width) {
  if (!svg || ![1, 2, 3].includes(type)) return '';
  const defs = defsOf(svg);
  const size = String(Math.round(headSize(type, width) * 100) / 100);
  const key = `${type}|${col}|${opacity}|${atStart ? 's' : 'e'}|${size}`;
  let id = svg.zcArrowIds.get(key);
  if (!id) {
    id = `zc-arrow-${svg.zcArrowSerial}-${svg.zcArrowIds.size + 1}`;
    const m = document.createElementNS(SVG_NS, 'marker');
    m.setAttribute('id', id);
    m.setAttribute('viewBox', '0 0 10 10');
    m.setAttribute('refX', type === 3 ? '5' : '8');
    m.setAttribute('refY', '5');
    m.setAttribute('markerWidth', size);
    m.setAttribute('markerHeight', size);
    m.setAttribute('markerUnits', 'userSpaceOnUse');
    m.setAttribute('orient', atStart ? 'auto-start-reverse' : 'auto');
    m.setAttribute('class', `zc-arrow zc-arrow-${type}`);
    m.appendChild(shape(type, col, String(opacity)));
    defs.appendChild(m);
    svg.zcArrowIds.set(key, id);
  }
  return `url(#${id})`;
}
