import { int, obj, clamp, word, withBase } from './values.js';
import { overlayName } from './access.js';
import { applyInfoboxStyle } from './styles.js';
import { isHosted, post } from './bridge.js';

// The infobox: one box per map, opened by pointer-over (following the pointer) or by a click
// (staying where it was opened, with a close button). Its content is the document's HTML.
// A box opened by pointer-over stays a moment after the pointer leaves its overlay, and for as
// long as the pointer rests on it, so that its content can be reached; Escape closes it.
const LEAVE_GRACE_MS = 350;
// A pointer that stops on another overlay on its way to the box has arrived there after all.
const RESTING_MS = 400;

export class Infobox {
  constructor(container, settings, base) {
    const s = obj(settings);
    this.trigger = word(s.show, ['onmouseover', 'onmouseclick'], 'onmouseover');
    this.style = obj(s.style);
    this.sensitivity = clamp(int(this.style.sensitivity, 15), 0, 30);
    this.base = base;
    this.container = container;
    this.owner = null;
    this.pinned = false;
    this.el = document.createElement('div');
    this.el.className = 'zc-infobox';
    this.el.setAttribute('role', 'dialog');
    this.el.hidden = true;
    applyInfoboxStyle(this.el, this.style);
    this.content = document.createElement('div');
    this.content.className = 'zc-infobox-content';
    this.el.appendChild(this.content);
    // Inside the editor a link must not take the editor's page away: the editor opens it.
    this.content.addEventListener('click', (e) => {
      const a = e.target.closest && e.target.closest('a[href]');
      if (!a || !isHosted()) return;
      e.preventDefault();
      post({ object: 'map', event: 'popup', url: a.href });
    });
    this.close = document.createElement('button');
    this.close.type = 'button';
    this.close.className = 'zc-infobox-close';
    this.close.setAttribute('aria-label', 'Close');
    this.close.textContent = '\u00d7';
    this.close.addEventListener('click', (e) => {
      e.stopPropagation();
      this.hide();
    });
    this.el.appendChild(this.close);
    for (const ev of ['mousedown', 'touchstart', 'dblclick', 'wheel', 'pointerdown', 'click', 'contextmenu']) {
      this.el.addEventListener(ev, (e) => e.stopPropagation());
    }
    this.linkRow = document.createElement('p');
    this.linkRow.className = 'zc-infobox-link';
    this.linkRow.hidden = true;
    this.el.insertBefore(this.linkRow, this.close);
    // Controls of the page's own beside the author's content (the overlay's "copy link").
    this.extraRow = document.createElement('p');
    this.extraRow.className = 'zc-infobox-extra';
    this.extraRow.hidden = true;
    this.el.insertBefore(this.extraRow, this.close);
    this.el.addEventListener('mouseenter', () => {
      this.hovered = true;
      this.clearPending();
      this.cancelHide();
    });
    this.el.addEventListener('mouseleave', () => {
      this.hovered = false;
      if (!this.pinned) this.hideSoon(this.owner);
    });
    container.appendChild(this.el);
    this.last = null;
    // Where the pointer was last, in page pixels: which way it travels, what lies under it.
    this.pointer = null;
    container.addEventListener('mousemove', (e) => {
      this.pointer = { x: e.clientX, y: e.clientY };
    }, { passive: true });
  }

  // On its way to an open hover box the pointer may cross other overlays: the box keeps its
  // content while the pointer comes closer to it, and takes the other overlay's only once the
  // pointer turns away or rests there. True when `show` was put off.
  keepWhileTravelling(owner, at, show) {
    if (this.el.hidden || this.pinned || this.owner === owner || !this.pointer || !at) return false;
    if (!this.closer(at)) return false;
    this.cancelHide();
    this.clearPending();
    this.pending = { owner, show, timer: setTimeout(() => this.runPending(), RESTING_MS) };
    return true;
  }

  // The pointer moved on over an overlay whose box was put off.
  travelled(owner, at) {
    if (!this.pending || this.pending.owner !== owner) return;
    if (!this.closer(at)) this.runPending();
    else {
      clearTimeout(this.pending.timer);
      this.pending.timer = setTimeout(() => this.runPending(), RESTING_MS);
    }
  }

  closer(at) {
    const from = this.pointer;
    if (!from || (from.x === at.x && from.y === at.y)) return false;
    const r = this.el.getBoundingClientRect();
    const dist = (p) => Math.hypot(Math.max(r.left - p.x, 0, p.x - r.right), Math.max(r.top - p.y, 0, p.y - r.bottom));
    return dist(at) < dist(from);
  }

  runPending() {
    const p = this.pending;
    this.clearPending();
    if (p && !this.pinned) p.show();
  }

  clearPending() {
    if (this.pending) clearTimeout(this.pending.timer);
    this.pending = null;
  }

  // Escape on a hover box: it stays closed for the overlay under the pointer until the pointer
  // has left that overlay, so that a box resting over its overlay does not open again at once.
  dismiss() {
    const hover = !this.pinned;
    this.hide();
    this.dismissed = null;
    if (!hover || !this.pointer) return;
    for (let e = document.elementFromPoint(this.pointer.x, this.pointer.y); e && e !== this.container; e = e.parentNode) {
      if (e.zcEntry) {
        this.dismissed = e.zcEntry;
        break;
      }
    }
  }

  get hoverMode() {
    return this.trigger === 'onmouseover';
  }

  // pos: the pointer's position in container pixels.
  show(owner, html, pos, pinned) {
    this.cancelHide();
    if (this.owner !== owner) {
      this.content.innerHTML = withBase(html, this.base);
      // The editor writes its pictures without a text: they go with the box's own words, so
      // screen readers pass over them rather than reading out file names.
      for (const img of this.content.querySelectorAll('img:not([alt])')) img.alt = '';
      this.owner = owner;
      this.el.setAttribute('aria-label', overlayName(owner && owner.item) || 'Information');
      this.setLink(null);
      this.setExtra(null);
    }
    this.pinned = pinned;
    this.close.hidden = !pinned;
    this.el.classList.toggle('zc-pinned', pinned);
    this.el.hidden = false;
    this.last = null;
    this.moveTo(pos, true);
  }

  // The box follows the pointer once it has moved as many pixels as the sensitivity: 0 follows
  // every pixel, 30 waits for 30 pixels, which leaves the pointer time to reach the box.
  follow(owner, pos) {
    if (this.owner !== owner || this.pinned || this.el.hidden) return;
    this.moveTo(pos, false);
  }

  moveTo(pos, force) {
    if (!force && this.last) {
      const d = Math.hypot(pos.x - this.last.x, pos.y - this.last.y);
      if (d < this.sensitivity) return;
    }
    this.last = { x: pos.x, y: pos.y };
    const cw = this.container.clientWidth;
    const ch = this.container.clientHeight;
    const bw = this.el.offsetWidth;
    const bh = this.el.offsetHeight;
    const gap = 14;
    let x = pos.x + gap;
    let y = pos.y + gap;
    if (x + bw > cw) x = Math.max(0, pos.x - gap - bw);
    if (y + bh > ch) y = Math.max(0, pos.y - gap - bh);
    if (x + bw > cw) x = Math.max(0, cw - bw);
    this.el.style.transform = `translate(${Math.round(x)}px,${Math.round(y)}px)`;
  }

  // The overlay's own link, shown inside its box: the box opens first, the link is one step on.
  setLink(link) {
    this.linkRow.textContent = '';
    this.linkRow.hidden = !link;
    if (!link) return;
    const a = document.createElement('a');
    a.href = link.url;
    a.textContent = link.label || 'Open link';
    a.addEventListener('click', (e) => {
      e.preventDefault();
      link.open();
    });
    this.linkRow.appendChild(a);
  }

  setExtra(node) {
    this.extraRow.textContent = '';
    this.extraRow.hidden = !node;
    if (node) this.extraRow.appendChild(node);
  }

  hideSoon(owner) {
    if (this.dismissed && owner === this.dismissed) this.dismissed = null;
    // Leaving an overlay whose box was put off: the open box goes as it would have.
    if (this.pending && this.pending.owner === owner) {
      this.clearPending();
      owner = this.owner;
    }
    if (owner !== undefined && owner !== this.owner) return;
    this.cancelHide();
    if (this.hovered) return;
    this.hideTimer = setTimeout(() => {
      this.hideTimer = null;
      if (!this.hovered && !this.pinned) this.hide(owner);
    }, LEAVE_GRACE_MS);
  }

  cancelHide() {
    if (this.hideTimer) clearTimeout(this.hideTimer);
    this.hideTimer = null;
  }

  hide(owner) {
    if (owner !== undefined && owner !== this.owner) return;
    // Focus inside a closing box goes back to the overlay that opened it, not to the page's start.
    const back = this.returnFocus;
    const inside = this.el.contains(document.activeElement);
    this.returnFocus = null;
    this.cancelHide();
    this.clearPending();
    this.hovered = false;
    this.el.hidden = true;
    this.owner = null;
    this.pinned = false;
    this.content.textContent = '';
    this.setLink(null);
    this.setExtra(null);
    if (inside && back && back.isConnected) back.focus({ preventScroll: true });
  }

  isOpenFor(owner) {
    return !this.el.hidden && this.owner === owner;
  }

  focus() {
    this.el.tabIndex = -1;
    this.el.focus({ preventScroll: true });
  }
}

