import { text } from './values.js';
import { overlayEntries, entryElement } from './focus.js';
import { overlayName } from './access.js';

// The overlays are one stop of the Tab key: one of them takes the focus (the last one the visitor
// was on, at first the first in reading order) and the arrow keys, Home, End and typed letters
// move between them. Overlays that form one feature (the same name and link, such as a country's
// islands) are one stop. Without this a world map is hundreds of Tab presses long.

const TYPE_AHEAD_MS = 800;
// Overlays whose middles lie this close in height are read as one row, left to right.
const ROW_PX = 24;

const TABBABLE = 'a[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"])';

export class RovingFocus {
  constructor(um) {
    this.um = um;
    this.stops = [];
    this.byElement = new Map();
    this.current = null;
    this.typed = '';
    this.typedAt = 0;
    this.timer = null;
    um.mapEl.addEventListener('keydown', (e) => this.onKey(e));
    um.mapEl.addEventListener('focusin', (e) => {
      const i = this.byElement.get(e.target);
      if (i !== undefined && this.stops[i].el !== this.current) this.setCurrent(this.stops[i].el);
    });
  }

  // Overlays come and go (categories, clusters, set calls): the order is made again once the
  // page has drawn them.
  schedule() {
    if (this.timer !== null) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.refresh();
    }, 0);
  }

  refresh() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const um = this.um;
    if (um.destroyed || !um.mapEl) return;
    const found = [];
    for (const entry of overlayEntries(um)) {
      if (!entry.active) continue;
      const el = entryElement(entry);
      if (!el || !el.isConnected) continue;
      const r = el.getBoundingClientRect();
      found.push({ entry, el, x: r.left + r.width / 2, y: r.top + r.height / 2 });
    }
    found.sort((a, b) => a.y - b.y);
    const rows = [];
    for (const f of found) {
      const row = rows[rows.length - 1];
      if (row && f.y - row[0].y < ROW_PX) row.push(f);
      else rows.push([f]);
    }
    const stops = [];
    const features = new Map();
    this.byElement = new Map();
    for (const row of rows) {
      row.sort((a, b) => a.x - b.x);
      for (const f of row) {
        const name = text(f.entry.item.name).trim().toLowerCase();
        const key = name ? `${name}\n${text(f.entry.item.link).trim()}` : null;
        const same = key !== null ? features.get(key) : undefined;
        if (same !== undefined) {
          this.byElement.set(f.el, same);
          f.el.setAttribute('tabindex', '-1');
          continue;
        }
        if (key !== null) features.set(key, stops.length);
        this.byElement.set(f.el, stops.length);
        stops.push({ entry: f.entry, el: f.el, name: overlayName(f.entry.item).toLowerCase() });
      }
    }
    this.stops = stops;
    if (!stops.some((s) => s.el === this.current)) {
      const i = this.current ? this.byElement.get(this.current) : undefined;
      this.current = i !== undefined ? stops[i].el : (stops[0] ? stops[0].el : null);
    }
    for (const s of stops) s.el.setAttribute('tabindex', s.el === this.current ? '0' : '-1');
  }

  setCurrent(el) {
    if (this.current && this.current !== el && this.current.isConnected) this.current.setAttribute('tabindex', '-1');
    this.current = el;
    if (el) el.setAttribute('tabindex', '0');
  }

  indexOf(el) {
    if (this.timer !== null) this.refresh();
    const i = this.byElement.get(el);
    return i === undefined ? -1 : i;
  }

  focusStop(i) {
    const stop = this.stops[i];
    if (!stop) return false;
    this.setCurrent(stop.el);
    stop.el.focus();
    return true;
  }

  // The stop after the one of an entry (Tab leaving its open infobox goes there).
  focusAfter(entry) {
    const el = entry && entryElement(entry);
    const i = el ? this.indexOf(el) : -1;
    return i >= 0 && this.focusStop(i + 1);
  }

  onKey(e) {
    if (this.um.mode === 'edit' || e.altKey || e.ctrlKey || e.metaKey) return;
    const i = this.indexOf(e.target);
    if (i < 0) return;
    const last = this.stops.length - 1;
    let to = -1;
    switch (e.key) {
      case 'ArrowRight': case 'ArrowDown': to = Math.min(i + 1, last); break;
      case 'ArrowLeft': case 'ArrowUp': to = Math.max(i - 1, 0); break;
      case 'Home': to = 0; break;
      case 'End': to = last; break;
      default:
        if (e.key.length !== 1 || (e.key === ' ' && !this.typed)) return;
        to = this.typeAhead(i, e.key, e.timeStamp);
    }
    e.preventDefault();
    e.stopPropagation();
    if (to >= 0 && to !== i) this.focusStop(to);
  }

  // Letters typed in quick succession name an overlay; the same letter again goes on to the next
  // overlay starting with it.
  typeAhead(from, key, now) {
    const fresh = now - this.typedAt > TYPE_AHEAD_MS;
    this.typedAt = now;
    this.typed = fresh ? key.toLowerCase() : this.typed + key.toLowerCase();
    const repeat = this.typed.length > 1 && [...this.typed].every((c) => c === this.typed[0]);
    const wanted = repeat ? this.typed[0] : this.typed;
    const n = this.stops.length;
    const start = wanted.length === 1 ? from + 1 : from;
    for (let k = 0; k < n; k++) {
      const j = (start + k) % n;
      if (this.stops[j].name.startsWith(wanted)) return j;
    }
    return -1;
  }

  // Tab on the last control of an open infobox goes on to the next overlay, not out of the map.
  fromInfobox(e, infobox) {
    if (e.key !== 'Tab' || e.shiftKey || this.um.mode === 'edit') return;
    const inBox = [...infobox.el.querySelectorAll(TABBABLE)].filter((el) => el.offsetParent !== null);
    if (inBox.length && document.activeElement !== inBox[inBox.length - 1]) return;
    if (this.focusAfter(infobox.owner)) e.preventDefault();
  }
}
