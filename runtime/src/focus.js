import { int, obj, text } from './values.js';
import { KIND } from './kinds.js';
import { languageOf } from './texts.js';

// Bringing one overlay to the visitor: its category shown, the map moved so that it is in view
// (zoomed in far enough to leave any cluster), the overlay marked, its infobox opened and the
// keyboard focus put on it. Search results, addresses with an overlay in them and the back and
// forward buttons all go through here, so they behave alike. Part of zorvocustomvisitor.js: what
// it needs of the core (how an overlay is named) comes through setCoreParts.

let parts = { overlayName: () => '', readableSymbol: (bg, symbol) => symbol, isHosted: () => false };
export function setCoreParts(p) {
  parts = { ...parts, ...obj(p) };
}

// Whether the page is the editor's (which has no history of its own to write).
export const inEditor = () => parts.isHosted();
const overlayName = (item) => parts.overlayName(item);

// Overlays a visitor can be taken to: every kind but the legends, which sit beside the map.
export function* overlayEntries(um) {
  for (const [kind, list] of Object.entries(um.entries)) {
    if (!KIND[kind] || KIND[kind].legend) continue;
    yield* list.values();
  }
}

export function findEntry(um, kind, id) {
  if (!KIND[kind] || KIND[kind].legend || !um.entries[kind]) return null;
  return um.entries[kind].get(id) || null;
}

export function entryElement(entry) {
  const l = entry && entry.layer;
  return l ? l._icon || l._path || null : null;
}

// The category that hides an overlay in the published page, or null when it shows.
export function hidingCategory(um, entry) {
  if (!um.catEl || um.isShown(entry)) return null;
  const id = int(entry.item.categoryid, 0);
  return { id, name: categoryName(um, id) };
}

export function categoryName(um, id) {
  const cl = obj(um.catLegend);
  const named = obj(obj(cl.categoryitems)[id]);
  if (text(named.name).trim()) return text(named.name).trim();
  for (const e of Object.values(obj(cl.items))) {
    if (e && int(e.type, 1) === 2 && int(e.categoryid, 0) === id && text(e.text).trim()) return text(e.text).trim();
  }
  return '';
}

// Shows a category as the visitor's own tick in the category legend would.
export function showCategory(um, id) {
  if (!um.catEl) return;
  const input = um.catEl.querySelector(`input[value="${id}"]`);
  if (input) input.checked = true;
  um.toggleCategory(id, true, !!(input && input.type === 'radio'));
  if (input && input.type === 'radio') {
    for (const other of um.catEl.querySelectorAll('input')) other.checked = other === input;
  }
}

function reducedMotion() {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

function moveTo(map, center, zoom, animate) {
  return new Promise((resolve) => {
    map.once('moveend', () => resolve());
    map.setView(center, zoom, { animate });
  });
}

// Moves the map so that the overlay is in view; resolves once the map rests.
export async function bringIntoView(um, entry, { animate = true } = {}) {
  const map = um.map;
  const layer = entry.layer;
  if (!map || !layer) return;
  const anim = animate && !reducedMotion();
  const homeZoom = um.initialView ? um.initialView.home.zoom : map.getZoom();
  const pad = [48, 48];
  if (layer.getLatLng && !layer.getBounds) {
    const ll = layer.getLatLng();
    let zoom = Math.min(map.getMaxZoom(), Math.max(map.getZoom(), homeZoom));
    const inner = map.getPixelBounds().pad(-0.1);
    const p = map.project(ll, zoom);
    if (zoom !== map.getZoom() || !inner.contains(p)) await moveTo(map, ll, zoom, anim);
    // A marker inside a cluster badge shows once the map is zoomed in far enough.
    while (entry.clustered && zoom < map.getMaxZoom()) {
      zoom += 1;
      await moveTo(map, ll, zoom, anim);
    }
    return;
  }
  if (!layer.getBounds) return;
  const b = layer.getBounds();
  if (!b.isValid()) return;
  const fit = map.getBoundsZoom(b, false, pad);
  const zoom = Math.max(map.getMinZoom(), Math.min(fit, Math.max(map.getZoom(), homeZoom), map.getMaxZoom()));
  const fits = zoom === map.getZoom() && map.getBounds().contains(b);
  if (!fits) await moveTo(map, b.getCenter(), zoom, anim);
}

let marked = null;

// A short-lived ring around the overlay that was found.
export function markFound(entry) {
  if (marked) marked.classList.remove('zc-found');
  marked = entryElement(entry);
  if (marked) marked.classList.add('zc-found');
}

// Takes the visitor to an overlay: in view, marked, its infobox open and focused (or, without an
// infobox, the overlay itself focused). `history` false when the address already names it.
export async function openOverlay(um, entry, { animate = true, focus = true, history = true } = {}) {
  if (!entry || !entry.layer || um.mode === 'edit') return false;
  if (hidingCategory(um, entry)) return false;
  await bringIntoView(um, entry, { animate });
  const el = entryElement(entry);
  if (!el) return false;
  markFound(entry);
  if (KIND[entry.kind].links && text(entry.item.infobox)) {
    um.activate(entry, um.elementPoint(el), focus, { history });
    return true;
  }
  if (focus) {
    if (!el.hasAttribute('tabindex')) el.setAttribute('tabindex', '-1');
    if (!el.hasAttribute('aria-label') && overlayName(entry.item)) el.setAttribute('aria-label', overlayName(entry.item));
    el.focus({ preventScroll: true });
  }
  if (history && um.links) um.links.opened(entry);
  return true;
}

// What the search box and the full-screen button use.
export function visitorCore() {
  return {
    overlayEntries,
    hidingCategory,
    categoryName,
    showCategory,
    openOverlay,
    overlayName,
    languageOf,
    readableSymbol: (bg, symbol) => parts.readableSymbol(bg, symbol),
    hasInfobox: (kind) => !!(KIND[kind] && KIND[kind].links),
  };
}
