import L from './leaflet.js';
import { num, text, obj, word, resolveUrl } from './values.js';
import { applyTextStyle } from './styles.js';
import { overlayName } from './access.js';

const POSITIONS = ['top', 'bottom', 'left', 'right', 'center'];

// A marker's DOM: a zero-size box at the anchor point holding the picture (moved by the anchor
// offsets) and the label beside it. Built by hand rather than from HTML: names and labels are
// text, never markup.
const MarkerIcon = L.Icon.extend({
  options: { item: null, base: '', hint: '' },

  createIcon(oldIcon) {
    const item = obj(this.options.item);
    const icon = obj(item.icon);
    const label = obj(item.label);
    const el = oldIcon && oldIcon.tagName === 'DIV' ? oldIcon : document.createElement('div');
    el.textContent = '';
    el.className = 'zc-marker';
    const w = Math.max(0, num(icon.width, 16));
    const h = Math.max(0, num(icon.height, 16));
    const ax = num(icon.anchorx, -8);
    const ay = num(icon.anchory, -8);
    const path = text(icon.path);
    if (path) {
      const img = document.createElement('img');
      img.className = 'zc-marker-icon';
      img.alt = '';
      img.draggable = false;
      img.src = resolveUrl(path, this.options.base);
      img.style.cssText = `width:${w}px;height:${h}px;left:${ax}px;top:${ay}px`;
      el.appendChild(img);
      if (w < 44 || h < 44) {
        const hit = document.createElement('span');
        hit.className = 'zc-hit';
        hit.style.cssText = `left:${ax + w / 2}px;top:${ay + h / 2}px`;
        el.appendChild(hit);
      }
    }
    const t = text(label.text);
    if (t) {
      const span = document.createElement('span');
      span.className = 'zc-label';
      span.textContent = t;
      applyTextStyle(span, label.style);
      const at = document.createElement('span');
      placeLabel(at, word(label.position, POSITIONS, 'right'), ax, ay, w, h,
        num(label.offsetX, 0), num(label.offsetY, 0));
      at.appendChild(span);
      el.appendChild(at);
    }
    if (this.options.hint) el.setAttribute('aria-label', this.options.hint);
    return el;
  },

  createShadow() {
    return null;
  },
});

// The label hangs in a zero-size flex box at its point, which centres it (or puts its far side
// there) without a transform: a transform on each of thousands of labels makes the browser sort
// that many paint pieces into layers whenever the map moves.
function placeLabel(at, position, ax, ay, w, h, dx, dy) {
  const cx = ax + w / 2;
  const cy = ay + h / 2;
  let x;
  let y;
  switch (position) {
    case 'top': x = cx; y = ay - 2; break;
    case 'bottom': x = cx; y = ay + h + 2; break;
    case 'left': x = ax - 3; y = cy; break;
    case 'center': x = cx; y = cy; break;
    default: x = ax + w + 3; y = cy; position = 'right'; break;
  }
  at.className = `zc-label-at zc-label-${position}`;
  at.style.left = `${x + dx}px`;
  at.style.top = `${y + dy}px`;
}

const LabelIcon = L.Icon.extend({
  options: { item: null },

  createIcon(oldIcon) {
    const item = obj(this.options.item);
    const label = obj(item.label);
    const el = oldIcon && oldIcon.tagName === 'DIV' ? oldIcon : document.createElement('div');
    el.textContent = '';
    el.className = 'zc-maplabel';
    const span = document.createElement('span');
    span.className = 'zc-label';
    span.textContent = text(label.text);
    applyTextStyle(span, label.style);
    el.appendChild(span);
    return el;
  },

  createShadow() {
    return null;
  },
});

// Markers are placed by left/top, not by a transform: a 3D transform makes every marker a
// compositing layer of its own, and even a 2D one gives each marker its own paint piece, which
// the browser sorts into layers again whenever the map moves. Leaflet's marker drag (edit mode)
// moves the icon by a transform; while it does, the left/top offsets stay at zero.
const FlatMarker = L.Marker.extend({
  initialize(latlng, options) {
    L.Marker.prototype.initialize.call(this, latlng, options);
    this.on('dragstart', this._zcDragStart, this);
    this.on('dragend', this._zcDragEnd, this);
  },

  _setPos(pos) {
    const el = this._icon;
    if (el) {
      if (this._zcDragged) {
        L.DomUtil.setPosition(el, pos);
      } else {
        el.style.left = `${pos.x}px`;
        el.style.top = `${pos.y}px`;
        if (el.style.transform) el.style.transform = '';
        el._leaflet_pos = pos;
      }
    }
    this._zIndex = pos.y + this.options.zIndexOffset;
  },

  // Markers stack in the order they were added, as they always have; a z-index on each would
  // also make each one a stacking context of its own.
  _updateZIndex() {},

  _zcDragStart() {
    this._zcDragged = true;
    if (this._icon) {
      this._icon.style.left = '0px';
      this._icon.style.top = '0px';
      L.DomUtil.setPosition(this._icon, this._icon._leaflet_pos || L.point(0, 0));
    }
  },

  _zcDragEnd() {
    this._zcDragged = false;
    if (this._map) this.update();
  },

  // Leaflet's own class is matched by its drag-cursor rule under the container's
  // 'leaflet-dragging' class, so every drag start and end restyled all markers; ours has the
  // same pointer cursor and nothing else.
  _initInteraction() {
    L.Marker.prototype._initInteraction.call(this);
    if (this.options.interactive && this._icon) {
      this._icon.classList.remove('leaflet-interactive');
      this._icon.classList.add('zc-interactive');
    }
  },
});

export function pointOf(item) {
  return L.latLng(num(item.y, 0), num(item.x, 0));
}

export function createMarker(item, ctx, interactive) {
  const hint = overlayName(item);
  return new FlatMarker(pointOf(item), {
    icon: new MarkerIcon({ item, base: ctx.base, hint }),
    interactive,
    keyboard: false,
  });
}

export function createMapLabel(item, ctx, interactive) {
  return new FlatMarker(pointOf(item), {
    icon: new LabelIcon({ item }),
    interactive,
    keyboard: false,
  });
}
