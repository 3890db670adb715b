import { bool, obj, text, fmt } from './values.js';
import { KIND } from './kinds.js';
import {
  findEntry, openOverlay, hidingCategory, showCategory, inEditor,
} from './focus.js';
import { textsFor } from './texts.js';

// Addresses into the map. An overlay's address is the page's address with the overlay's kind
// word and id as fragment ("#marker-12"); a view can be named too ("#view=3/10.5/-20": zoom,
// then the centre's y and x), alone or after an overlay ("#marker-12&view=3/10.5/-20"). Opening
// such an address opens the map there; with the map's "links" setting, every overlay the
// visitor opens becomes a step of the browser's history (back and forward move between them)
// and its infobox offers to copy its address.

const OVERLAY = /^([a-z]+)-(\d{1,15})$/;
const VIEW = /^view=(-?\d+(?:\.\d+)?)\/(-?\d+(?:\.\d+)?)\/(-?\d+(?:\.\d+)?)$/;

// What a fragment names; parts it does not know are left alone (the fragment may be the page's
// own, for something else on it).
export function parseFragment(fragment) {
  const out = { kind: null, id: null, view: null };
  let f = String(fragment || '');
  if (f.startsWith('#')) f = f.slice(1);
  try {
    f = decodeURIComponent(f);
  } catch (e) {
    return out;
  }
  for (const part of f.split('&')) {
    const o = OVERLAY.exec(part);
    if (o && KIND[o[1]] && !KIND[o[1]].legend) {
      out.kind = o[1];
      out.id = Number(o[2]);
      continue;
    }
    const v = VIEW.exec(part);
    if (v) {
      const zoom = Number(v[1]);
      const y = Number(v[2]);
      const x = Number(v[3]);
      if ([zoom, y, x].every(Number.isFinite)) out.view = { zoom, y, x };
    }
  }
  return out;
}

export function overlayFragment(entry, view) {
  let f = `${entry.kind}-${entry.id}`;
  if (view) f += `&view=${fmt(view.zoom)}/${fmt(view.y)}/${fmt(view.x)}`;
  return `#${f}`;
}

export function linksWanted(zoomSetting) {
  return bool(obj(zoomSetting).links, false);
}

// The page's address without its fragment.
function pageAddress() {
  const href = window.location.href;
  const hash = href.indexOf('#');
  return hash < 0 ? href : href.slice(0, hash);
}

export class Links {
  constructor(um) {
    this.um = um;
    this.history = linksWanted(um.zoomSetting) && !um.exportPage;
    this.onAddress = () => this.follow(window.location.hash, true);
    window.addEventListener('hashchange', this.onAddress);
    window.addEventListener('popstate', this.onAddress);
  }

  destroy() {
    window.removeEventListener('hashchange', this.onAddress);
    window.removeEventListener('popstate', this.onAddress);
  }

  // The address the page was opened with, else the start the embedding page gave the map
  // (data-start on its box).
  start() {
    const own = parseFragment(window.location.hash);
    if (own.kind || own.view) return this.apply(own, false);
    const given = text(this.um.host.dataset.start);
    if (given) return this.apply(parseFragment(given), false);
    return Promise.resolve(false);
  }

  follow(fragment, animate) {
    const f = parseFragment(fragment);
    if (!f.kind && !f.view) {
      // Back to the address the page opened with, before any overlay: nothing is open.
      if (this.history && this.um.infobox.pinned) this.um.infobox.hide();
      return Promise.resolve(false);
    }
    return this.apply(f, animate);
  }

  async apply(f, animate) {
    const um = this.um;
    if (um.mode === 'edit' || !um.map) return false;
    if (f.view) {
      const map = um.map;
      const zoom = Math.max(map.getMinZoom(), Math.min(map.getMaxZoom(), f.view.zoom));
      map.setView([f.view.y, f.view.x], zoom, { animate: false });
    }
    if (!f.kind) return true;
    const entry = findEntry(um, f.kind, f.id);
    if (!entry) return false;
    if (um.infobox.pinned && um.infobox.isOpenFor(entry)) return true;
    // Someone sent this address to show this overlay: its category is shown for it.
    const hidden = hidingCategory(um, entry);
    if (hidden) showCategory(um, hidden.id);
    return openOverlay(um, entry, { animate, focus: true, history: false });
  }

  // The visitor opened an overlay: one step of history, unless the address names it already.
  opened(entry) {
    // The editor's page keeps its address: the editor shows the page, it is not a visit.
    if (!this.history || inEditor()) return;
    const fragment = overlayFragment(entry);
    if (parseFragment(window.location.hash).kind === entry.kind && parseFragment(window.location.hash).id === entry.id) return;
    try {
      window.history.pushState(null, '', fragment);
    } catch (e) {
      // A page that may not change its address (a sandboxed frame) keeps it.
    }
  }

  addressOf(entry) {
    return pageAddress() + overlayFragment(entry);
  }

  // The "copy link" control for an overlay's infobox, or null without the setting.
  copyControl(entry) {
    if (!this.history || inEditor()) return null;
    const t = textsFor(this.um.host);
    const wrap = document.createElement('span');
    wrap.className = 'zc-copy-link';
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'zc-copy-button';
    button.textContent = t.copyLink;
    const status = document.createElement('span');
    status.className = 'zc-copy-status';
    status.setAttribute('role', 'status');
    const address = this.addressOf(entry);
    button.addEventListener('click', async (e) => {
      e.stopPropagation();
      let done = false;
      try {
        if (navigator.clipboard && window.isSecureContext) {
          await navigator.clipboard.writeText(address);
          done = true;
        }
      } catch (err) {
        done = false;
      }
      if (done) {
        status.textContent = t.linkCopied;
        return;
      }
      // No clipboard for this page (file://, a frame without permission): the address to copy
      // by hand, selected.
      status.textContent = '';
      const label = document.createElement('label');
      label.textContent = t.copyFailed;
      const input = document.createElement('input');
      input.type = 'text';
      input.readOnly = true;
      input.value = address;
      input.className = 'zc-copy-field';
      label.appendChild(input);
      status.appendChild(label);
      input.focus();
      input.select();
    });
    wrap.appendChild(button);
    wrap.appendChild(status);
    return wrap;
  }
}
