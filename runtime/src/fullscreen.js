import { obj, color } from './values.js';

// The full-screen button: the map fills the screen (Fullscreen API) and its picture is fitted
// anew; Escape or the button again brings it back. Where the page may not go full screen (a
// frame without permission, an old browser) the map fills the window or frame instead. Part of
// zorvocustomvisitor.js; what it needs of the core comes in `core`.

const TEXTS = {
  en: { fullscreen: 'Full screen', exitFullscreen: 'Exit full screen' },
  de: { fullscreen: 'Vollbild', exitFullscreen: 'Vollbild beenden' },
};

const ENTER = 'M2.5 6V2.5H6M10 2.5h3.5V6M13.5 10v3.5H10M6 13.5H2.5V10';
const LEAVE = 'M6 2.5V6H2.5M13.5 6H10V2.5M10 13.5V10h3.5M2.5 10H6v3.5';
const svg = (d) => `<svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true"><path d="${d}" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>`;

export class FullScreen {
  constructor(um, slot, core) {
    this.um = um;
    this.t = TEXTS[core.languageOf(um.host, TEXTS)];
    const style = obj(obj(um.zoomSetting).style);
    const bg = color(style.backgroundColor, '#0000FF');
    const el = document.createElement('div');
    el.className = 'zc-controls zc-more-controls';
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'zc-button zc-fullscreen';
    b.style.backgroundColor = bg;
    b.style.borderColor = color(style.borderColor, '#0000FF');
    b.style.color = core.readableSymbol(bg, color(style.symbolColor, '#0000FF'));
    b.addEventListener('click', (e) => {
      e.preventDefault();
      e.stopPropagation();
      this.toggle();
    });
    el.appendChild(b);
    um.stopMapEvents(el);
    slot.appendChild(el);
    this.el = el;
    this.button = b;
    this.label(false);
    this.onChange = () => {
      const on = document.fullscreenElement === um.host;
      if (on) this.fit();
      else if (this.mode === 'screen') this.restore();
    };
    document.addEventListener('fullscreenchange', this.onChange);
    this.onResize = () => {
      if (this.mode) this.fit();
    };
    window.addEventListener('resize', this.onResize);
    this.onKey = (e) => {
      if (e.key === 'Escape' && this.mode === 'window' && !e.defaultPrevented) {
        const box = um.infobox && !um.infobox.el.hidden;
        if (!box) this.restore();
      }
    };
    document.addEventListener('keydown', this.onKey);
  }

  destroy() {
    document.removeEventListener('fullscreenchange', this.onChange);
    window.removeEventListener('resize', this.onResize);
    document.removeEventListener('keydown', this.onKey);
  }

  label(on) {
    const words = on ? this.t.exitFullscreen : this.t.fullscreen;
    this.button.title = words;
    this.button.setAttribute('aria-label', words);
    this.button.innerHTML = svg(on ? LEAVE : ENTER);
  }

  toggle() {
    if (this.mode) this.leave();
    else this.enter();
  }

  async enter() {
    const um = this.um;
    this.saved = { w: um.box.w, h: um.box.h };
    const host = um.host;
    if (document.fullscreenEnabled && host.requestFullscreen) {
      this.mode = 'screen';
      this.start();
      try {
        await host.requestFullscreen();
        return;
      } catch (e) {
        // Refused (no permission in this frame): the window instead.
      }
    }
    this.mode = 'window';
    this.start();
    host.classList.add('zc-fullwindow');
    this.fit();
  }

  start() {
    this.um.fullscreenOn = true;
    this.um.host.classList.add('zc-fullscreen-on');
    this.label(true);
  }

  leave() {
    if (this.mode === 'screen' && document.fullscreenElement === this.um.host) {
      document.exitFullscreen().catch(() => this.restore());
      return;
    }
    this.restore();
  }

  fit() {
    const um = this.um;
    const b = 2 * (um.box.border || 0);
    const w = Math.max(1, Math.round(window.innerWidth - b));
    const h = Math.max(1, Math.round(window.innerHeight - b));
    if (w !== um.box.w || h !== um.box.h) um.resizeBox(w, h);
  }

  restore() {
    const um = this.um;
    const mode = this.mode;
    this.mode = null;
    um.fullscreenOn = false;
    um.host.classList.remove('zc-fullwindow', 'zc-fullscreen-on');
    this.label(false);
    if (this.saved && (this.saved.w !== um.box.w || this.saved.h !== um.box.h)) um.resizeBox(this.saved.w, this.saved.h);
    if (mode) this.button.focus({ preventScroll: true });
  }
}
