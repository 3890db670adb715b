import { textsFor } from './texts.js';

// A map inside another page (in a frame, or by the map's "embedded" setting, see extras.js)
// leaves the page's scrolling alone: the mouse wheel zooms only with Ctrl (or ⌘), one finger scrolls the page and
// two fingers move and zoom the map. A short hint on the map says so when the visitor tries.

const HINT_MS = 1600;

const isMac = () => /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent || '');

export class Gestures {
  constructor(um) {
    this.um = um;
    const t = textsFor(um.host);
    this.hint = document.createElement('div');
    this.hint.className = 'zc-gesture-hint';
    this.hint.setAttribute('aria-hidden', 'true');
    this.hint.hidden = true;
    um.mapEl.appendChild(this.hint);
    this.wheelText = isMac() ? t.wheelHint.replace(/Ctrl|Strg/, '\u2318') : t.wheelHint;
    this.touchText = t.touchHint;
    // Caught on the way down, before the map's own wheel zoom sees it.
    um.outer.addEventListener('wheel', (e) => this.onWheel(e), { capture: true, passive: true });
    // One finger on the map moves the page until a second one comes: the map is not dragged by
    // touch, so the browser scrolls. A mouse or pen drags it as ever.
    um.holdDrag = true;
    um.applyDragging();
    um.outer.addEventListener('pointerdown', (e) => {
      const hold = e.pointerType === 'touch';
      if (hold !== um.holdDrag) {
        um.holdDrag = hold;
        um.applyDragging();
      }
    }, true);
    um.outer.addEventListener('touchmove', (e) => {
      if (e.touches.length === 1 && this.active()) this.show(this.touchText);
      else if (e.touches.length > 1) this.hide();
    }, { capture: true, passive: true });
  }

  active() {
    return this.um.mode !== 'edit' && !this.um.fullscreenOn;
  }

  onWheel(e) {
    if (!this.active() || !this.um.map.scrollWheelZoom.enabled()) return;
    if (e.ctrlKey || e.metaKey) {
      this.hide();
      return;
    }
    if (e.target.closest && e.target.closest('.zc-box, .zc-infobox, .zc-search')) return;
    // The map does not hear it; the page scrolls.
    e.stopPropagation();
    this.show(this.wheelText);
  }

  show(words) {
    this.hint.textContent = words;
    this.hint.hidden = false;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.hide(), HINT_MS);
  }

  hide() {
    clearTimeout(this.timer);
    this.hint.hidden = true;
  }
}
