import L from './leaflet.js';
import { num, int, color, text, obj, clamp, parsePoints } from './values.js';
import { arrowRef } from './arrows.js';

function dash(value) {
  const t = text(value, 'none').trim();
  if (!t || t.toLowerCase() === 'none') return null;
  return /^[\d.\s,]+$/.test(t) ? t : null;
}

export function lineOptions(item) {
  const s = obj(item.style);
  const dashArray = dash(s.strokeDasharray);
  return {
    color: color(s.stroke, '#000000'),
    weight: Math.max(0, num(s.strokeWidth, 2)),
    opacity: clamp(num(s.strokeOpacity, 1), 0, 1),
    dashArray,
    // Round caps reach half a width into every gap and close the short ones ("2,2" at width 2):
    // dashed strokes end square at the dash, solid ones keep their round ends.
    lineCap: dashArray ? 'butt' : 'round',
    lineJoin: 'round',
    className: 'zc-overlay',
  };
}

export function areaOptions(item) {
  return {
    ...lineOptions(item),
    fill: true,
    fillColor: color(item.fill, '#000000'),
    fillOpacity: clamp(num(item.fillOpacity, 0.5), 0, 1),
  };
}

export function highlightOptions(item) {
  return {
    fillColor: color(item.fillHighlight, '#FFFFFF'),
    fillOpacity: clamp(num(item.fillHighlightOpacity, 0.5), 0, 1),
  };
}

// A curve passes smoothly through its points (a Catmull-Rom spline drawn as cubic Beziers);
// its points stay the editable vertices.
export const Curve = L.Polyline.extend({
  _updatePath() {
    const rings = this._parts;
    if (!rings.length) {
      this._renderer._setPath(this, '');
      return;
    }
    let d = '';
    for (const pts of rings) {
      if (!pts.length) continue;
      d += `M${pts[0].x} ${pts[0].y}`;
      if (pts.length === 2) d += `L${pts[1].x} ${pts[1].y}`;
      for (let i = 0; pts.length > 2 && i < pts.length - 1; i++) {
        const p0 = pts[i - 1] || pts[i];
        const p1 = pts[i];
        const p2 = pts[i + 1];
        const p3 = pts[i + 2] || p2;
        const c1x = p1.x + (p2.x - p0.x) / 6;
        const c1y = p1.y + (p2.y - p0.y) / 6;
        const c2x = p2.x - (p3.x - p1.x) / 6;
        const c2y = p2.y - (p3.y - p1.y) / 6;
        d += `C${c1x} ${c1y} ${c2x} ${c2y} ${p2.x} ${p2.y}`;
      }
    }
    this._renderer._setPath(this, d);
  },

  // Clipping would cut the spline into pieces with new ends, so the whole curve is kept.
  _clipPoints() {
    this._parts = [this._rings[0] ? this._rings[0].slice() : []];
    if (this._parts[0].length === 0) this._parts = [];
  },

  // Points closer together than a pixel or so at the current zoom are dropped before drawing
  // (a long traced curve has far more than the screen can show); the first and last point always
  // stay, so the ends and their arrow heads do not move.
  _simplifyPoints() {
    const tolerance = this.options.smoothFactor;
    if (!(tolerance > 0)) return;
    this._parts = this._parts.map((pts) => (pts.length > 2 ? L.LineUtil.simplify(pts, tolerance) : pts));
  },
});

function circleGeometry(points) {
  if (!points.length) return null;
  if (points.length === 1) return { center: L.latLng(points[0]), radius: 0 };
  if (points.length === 2) {
    const [c, r] = points;
    return { center: L.latLng(c), radius: Math.hypot(r[0] - c[0], r[1] - c[1]) };
  }
  const b = L.latLngBounds(points);
  const c = b.getCenter();
  return { center: c, radius: Math.max(b.getNorth() - b.getSouth(), b.getEast() - b.getWest()) / 2 };
}

// Builds the Leaflet layer of a shape item, or null when its points give no shape.
export function createShape(kind, item, interactive) {
  const points = parsePoints(item.points);
  let layer = null;
  switch (kind) {
    case 'mappath':
      if (points.length >= 2) layer = L.polyline(points, { ...lineOptions(item), interactive });
      break;
    case 'mapcurve':
      if (points.length >= 2) layer = new Curve(points, { ...lineOptions(item), interactive });
      break;
    case 'mappoly':
      if (points.length >= 3) layer = L.polygon(points, { ...areaOptions(item), interactive });
      break;
    case 'maprect':
      if (points.length >= 2) layer = L.rectangle(L.latLngBounds(points), { ...areaOptions(item), interactive });
      break;
    case 'mapcircle': {
      const g = circleGeometry(points);
      if (g) layer = L.circle(g.center, { ...areaOptions(item), radius: g.radius, interactive });
      break;
    }
    default:
      break;
  }
  if (layer && (kind === 'mappath' || kind === 'mapcurve')) {
    const s = obj(item.style);
    layer.zcArrows = { start: int(s.arrowStartType, 0), end: int(s.arrowEndType, 0) };
    layer.on('add', applyArrows);
  }
  return layer;
}

function applyArrows(e) {
  const layer = e.target;
  const path = layer._path;
  if (!path) return;
  const { start, end } = layer.zcArrows;
  const svg = path.ownerSVGElement;
  const col = layer.options.color;
  const op = layer.options.opacity;
  const w = layer.options.weight;
  if (start) path.setAttribute('marker-start', arrowRef(svg, start, col, op, true, w));
  else path.removeAttribute('marker-start');
  if (end) path.setAttribute('marker-end', arrowRef(svg, end, col, op, false, w));
  else path.removeAttribute('marker-end');
}

// The points text that the page reports for a shape layer.
export function shapeLatLngs(kind, layer) {
  if (kind === 'mapcircle') {
    const c = layer.getLatLng();
    return [c, L.latLng(c.lat, c.lng + layer.getRadius())];
  }
  let ll = layer.getLatLngs();
  while (Array.isArray(ll[0])) ll = ll[0];
  return ll;
}
