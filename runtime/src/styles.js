import { num, int, color, rgba, text, word, obj, clamp } from './values.js';

const BORDER_STYLES = ['none', 'solid', 'dashed', 'dotted'];
const WRAPS = ['normal', 'break-word'];
const OVERFLOWS = ['visible', 'hidden', 'scroll', 'auto', 'inherit'];

// "10px 10px 0px 0px #000000 inset" as the editor writes it; anything else gives no shadow.
export function shadowCss(value) {
  if (typeof value !== 'string') return '';
  const t = value.trim().toLowerCase();
  if (!t || t === 'none') return '';
  const inset = t.includes('inset');
  const tokens = t.replace(/inset/g, ' ').split(/[\s,]+/).filter(Boolean);
  const lengths = [];
  let col = '#000000';
  for (const tok of tokens) {
    if (tok.startsWith('#')) col = color(tok, col);
    else if (lengths.length < 4) lengths.push(int(tok, 0));
  }
  if (lengths.length < 2) return '';
  while (lengths.length < 4) lengths.push(0);
  return `${lengths.map((n) => `${n}px`).join(' ')} ${col}${inset ? ' inset' : ''}`;
}

// The faces users name most, each with its metric-compatible free face (a dependency of the
// program) and its generic family; each generic family is preceded by its free face too, since
// browsers resolve a bare generic family differently. The editor, the export and a visitor's
// browser then draw a text alike where the named face is missing.
const FACES = [
  [/^(arial|helvetica)$/, "'Liberation Sans'", 'sans-serif'],
  [/^(times new roman|times)$/, "'Liberation Serif'", 'serif'],
  [/^(courier new|courier)$/, "'Liberation Mono'", 'monospace'],
  [/^(georgia|palatino( linotype)?|book antiqua|garamond|cambria)$/, null, 'serif'],
  [/^(consolas|lucida console|monaco|menlo)$/, null, 'monospace'],
];
const GENERIC_FACES = { 'sans-serif': "'Liberation Sans'", serif: "'Liberation Serif'", monospace: "'Liberation Mono'" };
const GENERIC = /^(serif|sans-serif|monospace|cursive|fantasy|system-ui|ui-serif|ui-sans-serif|ui-monospace|ui-rounded|math|emoji|fangsong)$/;

// A stored family ("Arial", "Times New Roman, Times, serif") as a complete font stack:
// "Arial, 'Liberation Sans', sans-serif". What is stored stays as it was.
export function fontStack(family) {
  const names = family.split(',').map((n) => n.trim()).filter(Boolean);
  const bare = (n) => n.replace(/^(['"])(.*)\1$/, '$2').trim().toLowerCase();
  const keys = names.map(bare);
  const out = [];
  const add = (face) => {
    if (face && !keys.includes(bare(face)) && !out.includes(face)) out.push(face);
  };
  let generic = keys.some((k) => GENERIC.test(k)) ? null : undefined;
  names.forEach((n, i) => {
    if (GENERIC.test(keys[i])) add(GENERIC_FACES[keys[i]]);
    out.push(n);
    const face = FACES.find(([re]) => re.test(keys[i]));
    if (!face) return;
    add(face[1]);
    if (generic === undefined) generic = face[2];
  });
  if (generic !== null) {
    add(GENERIC_FACES[generic || 'sans-serif']);
    out.push(generic || 'sans-serif');
  }
  return out.join(', ');
}

export function fontFamily(value, fallback) {
  // Declarations stay declarations: drop characters that would end or escape one.
  const t = text(value, fallback).replace(/[;{}<>\\]/g, '').trim();
  return fontStack(t || fallback);
}

// A text style: font and a halo in the shadow colour that keeps the text readable on any picture.
export function applyTextStyle(el, styleValue, defaults = {}) {
  const s = obj(styleValue);
  const st = el.style;
  st.fontSize = `${clamp(num(s.fontSize, defaults.fontSize || 12), 1, 400)}px`;
  st.color = color(s.fontColor, '#000000');
  st.fontFamily = fontFamily(s.fontFamily, 'Arial');
  st.fontStyle = word(s.fontStyle, ['normal', 'italic', 'oblique'], 'normal');
  const weight = text(s.fontWeight, defaults.fontWeight || 'normal').toLowerCase();
  st.fontWeight = /^(normal|bold|bolder|lighter|[1-9]00)$/.test(weight) ? weight : 'normal';
  const op = clamp(num(s.shadowOpacity, 0.7), 0, 1);
  if (op > 0) {
    const c = rgba(color(s.shadowColor, '#FFFFFF'), op);
    st.textShadow = `-1px -1px 1px ${c}, 1px -1px 1px ${c}, -1px 1px 1px ${c}, 1px 1px 1px ${c}, 0 0 3px ${c}`;
  } else {
    st.textShadow = 'none';
  }
}

// A pixel value of a box style: a missing member keeps the style's own default, a member that
// cannot be read as a number takes the value the editor would read it as.
function boxPixels(s, key, defaults) {
  if (s[key] === undefined) return Math.max(0, num(defaults[key], 0));
  const unreadable = obj(defaults.unreadable)[key];
  return Math.max(0, num(s[key], unreadable === undefined ? defaults[key] : unreadable));
}

export function applyBoxStyle(el, styleValue, defaults) {
  const s = obj(styleValue);
  const st = el.style;
  const opacity = clamp(num(s.opacity, defaults.opacity), 0, 1);
  st.backgroundColor = rgba(color(s.backgroundColor, defaults.backgroundColor), opacity);
  st.padding = `${boxPixels(s, 'padding', defaults)}px`;
  st.borderWidth = `${boxPixels(s, 'borderWidth', defaults)}px`;
  st.borderStyle = word(s.borderStyle, BORDER_STYLES, 'solid');
  st.borderColor = color(s.borderColor, '#000000');
  st.borderRadius = `${boxPixels(s, 'borderRadius', defaults)}px`;
  st.fontSize = `${clamp(num(s.fontSize, 12), 1, 400)}px`;
  st.fontFamily = fontFamily(s.fontFamily, 'Arial, Helvetica, sans-serif');
  st.color = color(s.color, '#000000');
  const sh = s.boxShadow === undefined ? defaults.boxShadow : shadowCss(s.boxShadow);
  st.boxShadow = sh || 'none';
}

export const LEGEND_BOX = {
  backgroundColor: '#FFFFFF', padding: 5, borderWidth: 0, borderRadius: 0, opacity: 0.9,
  boxShadow: '2px 2px 5px 0px #000000',
  unreadable: { padding: 0, borderWidth: 1, borderRadius: 5 },
};

export const INFOBOX_BOX = {
  backgroundColor: '#FFFFFF', padding: 0, borderWidth: 1, borderRadius: 5, opacity: 0.9,
  boxShadow: '10px 10px 0px 0px #000000',
};

export function applyInfoboxStyle(el, styleValue) {
  const s = obj(styleValue);
  applyBoxStyle(el, s, INFOBOX_BOX);
  const st = el.style;
  // The infobox is wholly see-through by its opacity (its text included), unlike the legends.
  st.backgroundColor = color(s.backgroundColor, '#FFFFFF');
  st.opacity = String(clamp(num(s.opacity, 0.9), 0, 1));
  const w = num(s.width, 0);
  const h = num(s.height, 0);
  st.width = s.width !== undefined && w > 0 ? `${w}px` : '';
  st.height = s.height !== undefined && h > 0 ? `${h}px` : '';
  st.overflowWrap = word(s.wordWrap, WRAPS, 'break-word');
  st.wordWrap = st.overflowWrap;
  st.overflow = word(s.overflow, OVERFLOWS, 'auto');
}
