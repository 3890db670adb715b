import { num, int, text, obj, color, clamp, resolveUrl, rgba } from './values.js';
import { applyBoxStyle, applyTextStyle, LEGEND_BOX } from './styles.js';
import { readableSymbol } from './access.js';

// Nine places over the map for the title, the legends and the controls (anchor codes 1 to 9:
// top left ... bottom right).
export function createAnchors(container) {
  const layer = document.createElement('div');
  layer.className = 'zc-anchors';
  const slots = [null];
  for (let i = 1; i <= 9; i++) {
    const slot = document.createElement('div');
    slot.className = `zc-anchor zc-anchor-${i}`;
    layer.appendChild(slot);
    slots.push(slot);
  }
  container.appendChild(layer);
  return { layer, slot: (anchor) => slots[clamp(int(anchor, 1), 1, 9)] || slots[1] };
}

export function createTitle(title) {
  const t = obj(title);
  const txt = text(t.text);
  if (!txt) return null;
  const el = document.createElement('div');
  el.className = 'zc-title';
  el.setAttribute('role', 'heading');
  el.setAttribute('aria-level', '1');
  el.textContent = txt;
  applyTextStyle(el, t.style, { fontSize: 16, fontWeight: 'bold' });
  return el;
}

function symbolSize(icon) {
  const i = obj(icon);
  return { w: clamp(num(i.width, 16), 0, 200), h: clamp(num(i.height, 16), 0, 200) };
}

function grid(el, columnsPerRow, columnWidth) {
  const cols = clamp(int(columnsPerRow, 1), 1, 50);
  const w = clamp(num(columnWidth, 100), 10, 2000);
  el.style.gridTemplateColumns = `repeat(${cols}, ${w}px)`;
}

function ordered(list) {
  // Keys and entries are numbered 1, 2, 3 ... in display order, which is also the order in
  // which JavaScript lists integer member names.
  return Object.entries(obj(list)).filter(([, v]) => v && typeof v === 'object');
}

// What a visitor reads as the legend's title: its first text key ("Map Legend"). The name is
// the editor's own word for it and shows only when the legend has no text key.
export function legendTitle(legend) {
  const l = obj(legend);
  for (const [, key] of ordered(l.items)) {
    const type = int(key.type, 1);
    if (type !== 2 && type !== 3 && type !== 4 && text(key.text).trim()) return text(key.text).trim();
  }
  return text(l.name).trim() || 'Legend';
}

export function createLegend(id, legend, base) {
  const l = obj(legend);
  const el = document.createElement('div');
  el.className = 'zc-legend zc-box';
  el.dataset.id = String(id);
  applyBoxStyle(el, l.style, LEGEND_BOX);
  const body = document.createElement('div');
  body.className = 'zc-legend-grid';
  grid(body, l.columnsPerRow, l.columnWidth);
  const size = symbolSize(l.icon);
  for (const [, key] of ordered(l.items)) {
    const row = document.createElement('div');
    row.className = 'zc-legend-key';
    const type = int(key.type, 1);
    let sym = null;
    if (type === 2) {
      sym = document.createElement('img');
      sym.alt = '';
      sym.src = resolveUrl(text(key.image), base);
    } else if (type === 3) {
      sym = document.createElement('span');
      sym.style.background = rgba(color(key.fill), clamp(num(key.opacity, 1), 0, 1));
    } else if (type === 4) {
      sym = document.createElement('span');
      sym.style.background = `linear-gradient(transparent calc(50% - 1.5px), ${rgba(color(key.stroke), clamp(num(key.opacity, 1), 0, 1))} calc(50% - 1.5px), ${rgba(color(key.stroke), clamp(num(key.opacity, 1), 0, 1))} calc(50% + 1.5px), transparent calc(50% + 1.5px))`;
    } else {
      row.classList.add('zc-legend-text');
    }
    if (sym) {
      sym.classList.add('zc-legend-symbol');
      sym.style.width = `${size.w}px`;
      sym.style.height = `${size.h}px`;
      row.appendChild(sym);
    }
    const label = document.createElement('span');
    label.textContent = text(key.text);
    row.appendChild(label);
    body.appendChild(row);
  }
  el.appendChild(body);
  return el;
}

// The category legend: check boxes (several categories at once) or radio buttons (one at a time).
export function createCategoryLegend(cl, state, onChange) {
  const c = obj(cl);
  const el = document.createElement('div');
  el.className = 'zc-catlegend zc-box';
  el.setAttribute('role', 'group');
  el.setAttribute('aria-label', 'Categories');
  applyBoxStyle(el, c.style, LEGEND_BOX);
  const body = document.createElement('div');
  body.className = 'zc-legend-grid';
  grid(body, c.columnsPerRow, c.columnWidth);
  const single = int(c.mode, 0) === 1;
  const group = `zc-cat-${Math.random().toString(36).slice(2)}`;
  for (const [, entry] of ordered(c.items)) {
    const row = document.createElement('div');
    if (int(entry.type, 1) !== 2) {
      row.className = 'zc-legend-key zc-legend-title';
      row.textContent = text(entry.text);
      body.appendChild(row);
      continue;
    }
    const cat = int(entry.categoryid, 0);
    row.className = 'zc-legend-key zc-cat-entry';
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = single ? 'radio' : 'checkbox';
    input.name = group;
    input.value = String(cat);
    input.checked = state.has(cat);
    input.addEventListener('change', () => onChange(cat, input.checked, single));
    const span = document.createElement('span');
    span.textContent = text(entry.text);
    label.appendChild(input);
    label.appendChild(span);
    row.appendChild(label);
    body.appendChild(row);
  }
  el.appendChild(body);
  return el;
}

// Which categories a category legend shows at start: in multiple selection the "checked" entries,
// in single selection the first entry.
export function initialCategories(cl) {
  const c = obj(cl);
  const shown = new Set();
  const switchable = new Set();
  const single = int(c.mode, 0) === 1;
  for (const [, entry] of ordered(c.items)) {
    if (int(entry.type, 1) !== 2) continue;
    const cat = int(entry.categoryid, 0);
    switchable.add(cat);
    if (single) {
      if (shown.size === 0) shown.add(cat);
    } else if (entry.checked !== false) {
      shown.add(cat);
    }
  }
  return { shown, switchable };
}

// Home and zoom buttons in the document's three colours.
export function createControls(zs, handlers) {
  const z = obj(zs);
  const style = obj(z.style);
  const bg = color(style.backgroundColor, '#0000FF');
  const border = color(style.borderColor, '#0000FF');
  // The stored colours stay as they are; only the drawn symbol changes when it would vanish.
  const symbol = readableSymbol(bg, color(style.symbolColor, '#0000FF'));
  const el = document.createElement('div');
  el.className = 'zc-controls';
  const make = (cls, label, glyph, fn) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = `zc-button ${cls}`;
    b.title = label;
    b.setAttribute('aria-label', label);
    b.innerHTML = glyph;
    b.style.backgroundColor = bg;
    b.style.borderColor = border;
    b.style.color = symbol;
    b.addEventListener('click', (e) => {
      e.preventDefault();
      e.stopPropagation();
      fn();
    });
    el.appendChild(b);
    return b;
  };
  const svg = (d) => `<svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true"><path d="${d}" fill="none" stroke="currentColor" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>`;
  const buttons = {
    home: make('zc-home', 'Home', svg('M2.5 8.5 8 3l5.5 5.5M4.5 7v6h7V7'), handlers.home),
    zoomIn: make('zc-zoom-in', 'Zoom in', svg('M8 3v10M3 8h10'), handlers.zoomIn),
    zoomOut: make('zc-zoom-out', 'Zoom out', svg('M3 8h10'), handlers.zoomOut),
  };
  for (const e of ['mousedown', 'dblclick', 'touchstart', 'wheel', 'pointerdown']) {
    el.addEventListener(e, (ev) => ev.stopPropagation());
  }
  return { el, buttons };
}
