// Reading the values of a map document. The editor sends two forms of the same records (the data
// file form with bare numbers, and the script form with numbers in quotes and "px" suffixes), so
// every reader here accepts both and falls back to a default on anything it cannot read.

export function num(value, fallback = 0) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : fallback;
  if (typeof value === 'string') {
    const n = parseFloat(value.replace(/px/gi, '').trim());
    return Number.isFinite(n) ? n : fallback;
  }
  return fallback;
}

export function int(value, fallback = 0) {
  return Math.round(num(value, fallback));
}

export function bool(value, fallback = false) {
  if (typeof value === 'boolean') return value;
  if (value === 'true') return true;
  if (value === 'false') return false;
  return fallback;
}

export function text(value, fallback = '') {
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(value);
  return fallback;
}

const COLOR = /^#[0-9a-f]{6}$/i;
export function color(value, fallback = '#000000') {
  return typeof value === 'string' && COLOR.test(value.trim()) ? value.trim() : fallback;
}

export function rgba(hex, alpha) {
  const c = color(hex);
  const r = parseInt(c.slice(1, 3), 16);
  const g = parseInt(c.slice(3, 5), 16);
  const b = parseInt(c.slice(5, 7), 16);
  return `rgba(${r},${g},${b},${clamp(alpha, 0, 1)})`;
}

export function clamp(v, lo, hi) {
  return Math.min(hi, Math.max(lo, v));
}

export function obj(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? value : {};
}

// Words of small tables: unknown words give the default, so a style never becomes invalid CSS.
export function word(value, words, fallback) {
  if (typeof value !== 'string') return fallback;
  const w = value.toLowerCase();
  return words.includes(w) ? w : fallback;
}

// Coordinates leave the page as short decimals: no exponent, no trailing zeros.
export function fmt(n) {
  if (!Number.isFinite(n)) return '0';
  let s = n.toFixed(6);
  if (s.indexOf('.') >= 0) s = s.replace(/0+$/, '').replace(/\.$/, '');
  return s === '-0' ? '0' : s;
}

export function round6(n) {
  return Number(fmt(n));
}

// A points text is "y,x" pairs joined by blanks; pieces that are not two numbers are skipped.
export function parsePoints(value) {
  const out = [];
  if (typeof value !== 'string') return out;
  for (const part of value.trim().split(/[\s]+/)) {
    if (!part) continue;
    const pair = part.replace(/"/g, '').split(',');
    if (pair.length < 2) continue;
    const y = parseFloat(pair[0]);
    const x = parseFloat(pair[1]);
    if (Number.isFinite(y) && Number.isFinite(x)) out.push([y, x]);
  }
  return out;
}

export function formatPoints(latlngs) {
  return latlngs.map((p) => `${fmt(p.lat)},${fmt(p.lng)}`).join(' ');
}

// The base in front of "%_BASE_%" references (media in infoboxes, icons of embedded maps).
export function withBase(html, base) {
  return typeof html === 'string' ? html.split('%_BASE_%').join(base) : '';
}

export function resolveUrl(path, base) {
  if (!path) return '';
  if (/^(?:[a-z][a-z0-9+.-]*:|\/)/i.test(path)) return path;
  return base + path;
}
