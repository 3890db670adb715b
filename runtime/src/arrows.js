// Arrow heads are SVG markers kept in the renderer's <defs>, one per kind, colour and opacity,
// sized in stroke widths so they grow with the line.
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

export function arrowRef(svg, type, col, opacity, atStart) {
  if (!svg || ![1, 2, 3].includes(type)) return '';
  const defs = defsOf(svg);
  const key = `${type}|${col}|${opacity}|${atStart ? 's' : 'e'}`;
  let id = svg.zcArrowIds.get(key);
  if (!id) {
    id = `zc-arrow-${svg.zcArrowSerial}-${svg.zcArrowIds.size + 1}`;
    const m = document.createElementNS(SVG_NS, 'marker');
    m.setAttribute('id', id);
    m.setAttribute('viewBox', '0 0 10 10');
    m.setAttribute('refX', type === 3 ? '5' : '8');
    m.setAttribute('refY', '5');
    m.setAttribute('markerWidth', type === 3 ? '3' : '4');
    m.setAttribute('markerHeight', type === 3 ? '3' : '4');
    m.setAttribute('markerUnits', 'strokeWidth');
    m.setAttribute('orient', atStart ? 'auto-start-reverse' : 'auto');
    m.setAttribute('class', `zc-arrow zc-arrow-${type}`);
    m.appendChild(shape(type, col, String(opacity)));
    defs.appendChild(m);
    svg.zcArrowIds.set(key, id);
  }
  return `url(#${id})`;
}
