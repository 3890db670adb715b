import L from './leaflet.js';
import { color, text, obj } from './values.js';
import { textsFor } from './texts.js';

// Keyboards, screen readers and colours the visitor can tell apart.

function channel(v) {
  const c = v / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

function luminance(hex) {
  const c = color(hex);
  return 0.2126 * channel(parseInt(c.slice(1, 3), 16))
    + 0.7152 * channel(parseInt(c.slice(3, 5), 16))
    + 0.0722 * channel(parseInt(c.slice(5, 7), 16));
}

export function contrastRatio(a, b) {
  const la = luminance(a);
  const lb = luminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

// A symbol colour that can be told from its background: the stored one when it contrasts enough
// (3:1, as for any graphic a visitor must make out), otherwise black or white, whichever
// contrasts more. A new project stores blue on blue.
export function readableSymbol(background, symbol) {
  if (contrastRatio(background, symbol) >= 3) return symbol;
  return contrastRatio(background, '#000000') >= contrastRatio(background, '#FFFFFF') ? '#000000' : '#FFFFFF';
}

// What a screen reader calls an overlay: its visible label first (so that a visitor who speaks
// what he sees names it), then its name when the label does not already say it.
export function overlayName(item) {
  const i = obj(item);
  const label = text(obj(i.label).text).trim();
  const name = text(i.name).trim();
  if (!label) return name;
  if (!name || label.toLowerCase().includes(name.toLowerCase())) return label;
  return `${label}, ${name}`;
}

// A link before the map that takes keyboard users past it; it shows only while focused.
export function createSkipLink(findTarget, host) {
  const a = document.createElement('a');
  a.className = 'zc-skip';
  a.href = '#';
  a.textContent = textsFor(host).skipMap;
  a.addEventListener('click', (e) => {
    e.preventDefault();
    const t = findTarget();
    if (t) t.focus();
  });
  return a;
}

// The place right after the map that the skip link focuses: a screen reader says where the
// visitor is, and the next Tab goes on in the page.
export function createMapEnd(host) {
  const end = document.createElement('span');
  end.className = 'zc-map-end';
  end.tabIndex = -1;
  end.textContent = textsFor(host).mapEnd;
  return end;
}

// The first control a keyboard can use: a visible button, else anything focusable in the boxes.
export function firstControl(layer) {
  const all = layer.querySelectorAll('button, input, a[href], [tabindex="0"]');
  for (const el of all) {
    if (!el.hidden && el.offsetParent !== null) return el;
  }
  return null;
}

// A focused overlay is brought into view by panning the map; the browser's own scrolling of the
// map box (which it does to show a focused element) is undone, or the picture would slide away
// from the overlays.
export function followFocus(um) {
  const mapEl = um.mapEl;
  mapEl.addEventListener('scroll', () => {
    if (mapEl.scrollLeft || mapEl.scrollTop) {
      mapEl.scrollLeft = 0;
      mapEl.scrollTop = 0;
    }
  });
  mapEl.addEventListener('focusin', (e) => {
    const el = e.target;
    const entry = el && el.zcEntry;
    if (!entry || !entry.layer || um.mode === 'edit' || !um.map) return;
    revealLayer(um.map, entry.layer);
  });
}

export function revealLayer(map, layer) {
  const pad = L.point(32, 32);
  if (layer.getLatLng && !layer.getBounds) {
    map.panInside(layer.getLatLng(), { padding: pad });
    return;
  }
  if (!layer.getBounds) return;
  const b = layer.getBounds();
  if (!b.isValid() || map.getBounds().contains(b)) return;
  const view = map.getBounds();
  // Fully visible is not always possible; a shape is shown when its middle is.
  if (!view.pad(-0.1).contains(b.getCenter())) map.panInside(b.getCenter(), { padding: pad });
}

// Escape closes the infobox wherever the focus is, hover boxes included; focus goes back to the
// overlay that opened a box from the keyboard.
export function closeOnEscape(um) {
  const onKey = (e) => {
    if (e.key !== 'Escape' || !um.infobox || um.infobox.el.hidden) return;
    const inside = um.infobox.el.contains(document.activeElement);
    const back = um.infobox.returnFocus;
    um.infobox.dismiss();
    if ((inside || back === document.activeElement) && back && back.isConnected) back.focus();
  };
  document.addEventListener('keydown', onKey);
  return () => document.removeEventListener('keydown', onKey);
}
