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
    }
    const t = text(label.text);
    if (t) {
      const span = document.createElement('span');
      span.className = 'zc-label';
      span.textContent = t;
      applyTextStyle(span, label.style);
      placeLabel(span, word(label.position, POSITIONS, 'right'), ax, ay, w, h,
        num(label.offsetX, 0), num(label.offsetY, 0));
      el.appendChild(span);
    }
    if (this.options.hint) el.setAttribute('aria-label', this.options.hint);
    return el;
  },

  createShadow() {
    return null;
  },
});

function placeLabel(span, position, ax, ay, w, h, dx, dy) {
  const st = span.style;
  const cx = ax + w / 2;
  const cy = ay + h / 2;
  let x;
  let y;
  let tx;
  let ty;
  switch (position) {
    case 'top': x = cx; y = ay - 2; tx = '-50%'; ty = '-100%'; break;
    case 'bottom': x = cx; y = ay + h + 2; tx = '-50%'; ty = '0'; break;
    case 'left': x = ax - 3; y = cy; tx = '-100%'; ty = '-50%'; break;
    case 'center': x = cx; y = cy; tx = '-50%'; ty = '-50%'; break;
    default: x = ax + w + 3; y = cy; tx = '0'; ty = '-50%'; break;
  }
  st.left = `${x + dx}px`;
  st.top = `${y + dy}px`;
  st.transform = `translate(${tx},${ty})`;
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

// Markers are placed with a 2D translate: a 3D one makes every marker a compositing layer of
// its own, which thousands of markers cannot afford (the first frame took seconds).
const FlatMarker = L.Marker.extend({
  _setPos(pos) {
    if (this._icon) {
      this._icon.style.transform = `translate(${pos.x}px,${pos.y}px)`;
      this._icon._leaflet_pos = pos;
    }
    this._zIndex = pos.y + this.options.zIndexOffset;
    this._resetZIndex();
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
    riseOnHover: true,
  });
}

export function createMapLabel(item, ctx, interactive) {
  return new FlatMarker(pointOf(item), {
    icon: new LabelIcon({ item }),
    interactive,
    keyboard: false,
  });
}
